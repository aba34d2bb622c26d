/*
 * vxloverlay.cpp --
 *
 *   The 2dline and 2dpolygon overlay item types: open polylines and filled polygons in
 *   window pixels (origin top-left, y down) laid over the scene by layer. They are drawn
 *   with OpenGL through the overlay transform, or with Xlib into the saveunder pixmap
 *   while the widget works with one. Both types share this record and code, told apart by
 *   the kind the record was made as (a line or a polygon).
 */
#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlexport.h"
#include "vxlitem.h"
#include "vxllimit.h"
#include "vxloptions.h"
#include "vxloverlay.h"
#include "vxlpick.h"
#include "vxlregistry.h"
#include "vxlres.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

/* What a record of this file draws its lists as. */
enum TwoDKind { KIND_LINE, KIND_POLYGON };

struct Vxl2dItem {
  VxlItem common;
  TwoDKind eKind;
  VxlColor color;
  double width;
  double layer;
  int nList;
  int *aCount; /* points of each list */
  VxlOverlay overlay;
};

#define ROFF(f) static_cast<Tcl_Size>(offsetof(Vxl2dItem, f))

/* The options of both 2-D types, after the common rows. */
constexpr Tk_OptionSpec aTwoDRow[] = {
    VxlColorRow("-color", "white", ROFF(color)),
    VxlCustomRow("-width", "1.0", ROFF(width), widthOption),
    {TK_OPTION_DOUBLE, "-layer", nullptr, nullptr, "1.0", -1, ROFF(layer), 0, nullptr, 0},
};

#undef ROFF

/*
 * twoDMultiCreate --
 *   Makes the record from n lists of x y pairs: at least two points a list for lines,
 *   three for polygons. Every list is checked before anything is allocated.
 */
VxlItem *twoDMultiCreate(VxlWidget *pCanvas, int nList, Tcl_Obj *const *apList, TwoDKind eKind) {
  Tcl_Interp *interp = pCanvas->interp;
  long long nAll = 0;
  for (int i = 0; i < nList; i++) {
    Tcl_Size m;
    if (Tcl_ListObjLength(interp, apList[i], &m) != TCL_OK) return nullptr;
    if (m % 2 || (eKind == KIND_LINE && m < 4) || (eKind == KIND_POLYGON && m < 6)) {
      Tcl_ResetResult(interp);
      Tcl_AppendResult(interp, "Invalid 2d-coordlist: ", Tcl_GetString(apList[i]), (char *)nullptr);
      return nullptr;
    }
    nAll += m;
  }
  int nByte = VxlItemBytes(interp, static_cast<long long>(sizeof(Vxl2dItem)) +
                                       (nAll / 2) * static_cast<long long>(sizeof(VxlVertex)) +
                                       nList * static_cast<long long>(sizeof(int)));
  if (nByte < 0) return nullptr;
  int nCoord = static_cast<int>(nAll);
  Vxl2dItem *p = static_cast<Vxl2dItem *>(VxlItemAlloc(pCanvas, nByte));
  memset(p, 0, nByte);
  p->common.aVertex = reinterpret_cast<VxlVertex *>(p + 1);
  p->aCount = reinterpret_cast<int *>(p->common.aVertex + nCoord / 2);
  p->common.nVertex = nCoord / 2;
  int v = 0;
  for (int i = 0; i < nList; i++) {
    Tcl_Size n;
    Tcl_Obj **apElem;
    Tcl_ListObjGetElements(nullptr, apList[i], &n, &apElem);
    assert(n > 0 && 0 == (n % 2));
    for (int k = 0; k < n; k += 2) {
      double x, y;
      if (Tcl_GetDoubleFromObj(interp, apElem[k], &x) != TCL_OK ||
          Tcl_GetDoubleFromObj(interp, apElem[k + 1], &y) != TCL_OK) {
        VxlFree(p);
        return nullptr;
      }
      p->common.aVertex[v].x = static_cast<float>(x);
      p->common.aVertex[v].y = static_cast<float>(y);
      v++;
    }
    p->aCount[i] = n / 2;
  }
  assert(v == nCoord / 2);
  p->nList = nList;
  p->eKind = eKind;
  return &p->common;
}

VxlItem *lineCreate(VxlWidget *pCanvas, int nList, Tcl_Obj *const *apList) {
  return twoDMultiCreate(pCanvas, nList, apList, KIND_LINE);
}

VxlItem *polygonCreate(VxlWidget *pCanvas, int nList, Tcl_Obj *const *apList) {
  return twoDMultiCreate(pCanvas, nList, apList, KIND_POLYGON);
}

VxlOverlay *twoDOverlay(VxlItem *pItem) {
  return &reinterpret_cast<Vxl2dItem *>(pItem)->overlay;
}

/* Draws the item with OpenGL through the overlay transform, in a figure at its scale. */
void drawOpenGL(Vxl2dItem *p, VxlWidget *pCanvas) {
  const VxlDrawPass *pPass = pCanvas->pPass;
  GLenum ePrimitive = GL_LINE_STRIP;
  if (p->eKind == KIND_LINE) {
    VxlSetLineWidth(pCanvas, VxlDrawnWidth(p->width));
  } else {
    ePrimitive = GL_POLYGON;
  }
  VxlLoadOverlayProjection(pCanvas, VxlPassScale(pPass));
  glDisable(GL_LIGHTING);
  glColor4fv(&p->color.red);
  const VxlVertex *pV = p->common.aVertex;
  for (int i = 0; i < p->nList; i++) {
    glBegin(ePrimitive);
    for (int k = 0; k < p->aCount[i]; k++, pV++) glVertex2f(pV->x, pV->y);
    glEnd();
  }
  VxlUnloadOverlayProjection();
}

/*
 * A line of width w is drawn with Xlib as w one-pixel lines side by side, at offsets -w/2
 * to w - w/2 - 1 across the segment: shifted in y when the segment runs mostly along x,
 * else in x. bandLine gives the end points of the line at one offset.
 */
XSegment bandLine(const VxlVertex &a, const VxlVertex &b, int isAlongX, int off) {
  XSegment s;
  if (isAlongX) {
    s.x1 = static_cast<short>(VxlPixel(a.x, 32767));
    s.y1 = static_cast<short>(VxlPixel(a.y + off, 32767));
    s.x2 = static_cast<short>(VxlPixel(b.x, 32767));
    s.y2 = static_cast<short>(VxlPixel(b.y + off, 32767));
  } else {
    s.x1 = static_cast<short>(VxlPixel(a.x + off, 32767));
    s.y1 = static_cast<short>(VxlPixel(a.y, 32767));
    s.x2 = static_cast<short>(VxlPixel(b.x + off, 32767));
    s.y2 = static_cast<short>(VxlPixel(b.y, 32767));
  }
  return s;
}

} /* namespace */

int vxlOverlayDrawsWholeBand = 0;

/*
 * VxlOverlayVisibleBand --
 *   Narrows the offsets *pLo to *pHi (inclusive) of the one-pixel lines of a wide segment
 *   a-b to those that can put a pixel into a width x height picture, so that no width
 *   costs more lines than the picture is wide and high. Only lines that lie wholly outside
 *   are left out: the picture does not change. Leaves *pLo > *pHi when none is visible.
 *
 *   A line at one offset is tested as the exact segment between its end points against
 *   the picture grown by a margin that covers the rasterisation. Across the band only the
 *   shifted coordinate u of the end points changes, never decreasing as the offset grows,
 *   so the visible offsets are one run, found by bisection from both ends.
 */
void VxlOverlayVisibleBand(const VxlVertex &a, const VxlVertex &b, int isAlongX, int width,
                           int height, int *pLo, int *pHi) {
  const double margin = 2.0;
  double vLimit = (isAlongX ? width : height) - 1 + margin;
  double uLimit = (isAlongX ? height : width) - 1 + margin;
  /* The part of the segment, as parameters t0..t1 of its length, inside the picture's
   * extent along the fixed coordinate v. */
  XSegment s = bandLine(a, b, isAlongX, 0);
  double vA = isAlongX ? s.x1 : s.y1, vB = isAlongX ? s.x2 : s.y2;
  double t0 = 0.0, t1 = 1.0;
  if (vA == vB) {
    if (vA < -margin || vA > vLimit) t0 = 2.0;
  } else {
    t0 = (-margin - vA) / (vB - vA);
    t1 = (vLimit - vA) / (vB - vA);
    if (t0 > t1) {
      double t = t0;
      t0 = t1;
      t1 = t;
    }
    if (t0 < 0.0) t0 = 0.0;
    if (t1 > 1.0) t1 = 1.0;
  }
  if (t0 > t1) {
    *pLo = 1;
    *pHi = 0;
    return;
  }
  /* The least and the greatest u of that part at an offset. */
  auto extent = [&](int off, double *pMin, double *pMax) {
    XSegment l = bandLine(a, b, isAlongX, off);
    double uA = isAlongX ? l.y1 : l.x1, uB = isAlongX ? l.y2 : l.x2;
    double u0 = uA + t0 * (uB - uA), u1 = uA + t1 * (uB - uA);
    *pMin = u0 < u1 ? u0 : u1;
    *pMax = u0 < u1 ? u1 : u0;
  };
  double uMin, uMax;
  int lo = *pLo, hi = *pHi;
  if (lo > hi) return;
  /* The first offset whose greatest u reaches the picture... */
  extent(hi, &uMin, &uMax);
  if (uMax < -margin) {
    *pLo = 1;
    *pHi = 0;
    return;
  }
  for (int top = hi; lo < top;) {
    int mid = lo + (top - lo) / 2;
    extent(mid, &uMin, &uMax);
    if (uMax >= -margin) {
      top = mid;
    } else {
      lo = mid + 1;
    }
  }
  /* ...and the last whose least u has not passed it. */
  extent(lo, &uMin, &uMax);
  if (uMin > uLimit) {
    *pLo = 1;
    *pHi = 0;
    return;
  }
  for (int bottom = lo; bottom < hi;) {
    int mid = bottom + (hi - bottom + 1) / 2;
    extent(mid, &uMin, &uMax);
    if (uMin <= uLimit) {
      bottom = mid;
    } else {
      hi = mid - 1;
    }
  }
  *pLo = lo;
  *pHi = hi;
}

namespace {

/* Draws the item with Xlib into the saveunder pixmap; alpha plays no part there. */
void drawXlib(Vxl2dItem *p, VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  Display *display = Tk_Display(tkwin);
  /* A width of 0 is the thinnest line, one pixel wide, as X's own line width 0; other
   * widths are whole numbers of pixels. */
  int w = p->width == 0.0 ? 1 : VxlPixel(p->width + 0.1, 32767);
  int h = w / 2;
  XColor *pColor = VxlOverlayColor(pCanvas, p->color);
  XGCValues values;
  values.foreground = pColor->pixel;
  GC gc = VxlGetGC(tkwin, GCForeground, &values);
  XPoint *aPoint = nullptr;
  int nPointAlloc = 0;
  const VxlVertex *pV = p->common.aVertex;
  for (int i = 0; i < p->nList; i++) {
    int n = p->aCount[i];
    if (p->eKind == KIND_LINE) {
      for (int k = 0; k + 1 < n; k++) {
        const VxlVertex &a = pV[k], &b = pV[k + 1];
        int dx = abs(VxlPixel(b.x - a.x, 32767)), dy = abs(VxlPixel(b.y - a.y, 32767));
        int isAlongX = dx > dy;
        int lo = -h, hi = -h + w - 1;
        if (!vxlOverlayDrawsWholeBand) {
          VxlOverlayVisibleBand(a, b, isAlongX, pCanvas->pixmapwidth, pCanvas->pixmapheight, &lo,
                                &hi);
        }
        for (int off = lo; off <= hi; off++) {
          XSegment s = bandLine(a, b, isAlongX, off);
          XDrawLine(display, pCanvas->pixmap, gc, s.x1, s.y1, s.x2, s.y2);
        }
      }
    } else {
      if (n > nPointAlloc) {
        nPointAlloc = n;
        aPoint = static_cast<XPoint *>(
            VxlRealloc(aPoint, nPointAlloc * static_cast<int>(sizeof(XPoint))));
      }
      for (int k = 0; k < n; k++) {
        aPoint[k].x = static_cast<short>(VxlPixel(pV[k].x, 32767));
        aPoint[k].y = static_cast<short>(VxlPixel(pV[k].y, 32767));
      }
      XFillPolygon(display, pCanvas->pixmap, gc, aPoint, n, Nonconvex, CoordModeOrigin);
    }
    pV += n;
  }
  VxlFree(aPoint);
  VxlFreeColor(pColor);
  VxlFreeGC(display, gc);
}

void twoDDrawCallback(VxlItem *pItem, ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  Vxl2dItem *p = reinterpret_cast<Vxl2dItem *>(pItem);
  if (VxlOverlayUsesXlib(pCanvas)) {
    drawXlib(p, pCanvas);
  } else {
    drawOpenGL(p, pCanvas);
  }
}

/* Overlay items only ask to be drawn, sorted by layer. */
void twoDDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlItemDrawCallback(pCanvas, twoDDrawCallback, pItem, pCanvas,
                      static_cast<float>(reinterpret_cast<Vxl2dItem *>(pItem)->layer));
}

/* The coordinates as one list of x y pairs per point list. */
void twoDCoords(VxlItem *pItem, Tcl_Obj *pResult) {
  Vxl2dItem *p = reinterpret_cast<Vxl2dItem *>(pItem);
  VxlObjArray objs(p->nList + 2 * pItem->nVertex);
  Tcl_Obj **apList = objs.ap;
  Tcl_Obj **apCoord = apList + p->nList;
  int v = 0;
  VxlNumberObjs numbers;
  for (int i = 0; i < p->nList; i++) {
    int iFirst = v;
    for (int k = 0; k < p->aCount[i]; k++, v++) {
      apCoord[2 * v] = numbers.get(pItem->aVertex[v].x);
      apCoord[2 * v + 1] = numbers.get(pItem->aVertex[v].y);
    }
    apList[i] = Tcl_NewListObj(2 * (v - iFirst), apCoord + 2 * iFirst);
  }
  Tcl_SetListObj(pResult, p->nList, apList);
}

/*
 * twoDSetCoords --
 *   Reads new point lists into aNew when there are as many as the item has, each with as
 *   many points; returns 0, leaving no message, otherwise or when a number fails.
 */
int twoDSetCoords(VxlItem *pItem, int nList, Tcl_Obj *const *apList, VxlVertex *aNew) {
  Vxl2dItem *p = reinterpret_cast<Vxl2dItem *>(pItem);
  if (nList != p->nList) return 0;
  int v = 0;
  for (int i = 0; i < nList; i++) {
    Tcl_Size n;
    Tcl_Obj **apElem;
    if (Tcl_ListObjGetElements(nullptr, apList[i], &n, &apElem) != TCL_OK) return 0;
    if (n != 2 * p->aCount[i] || !VxlReadVertices(n, apElem, 2, aNew + v)) return 0;
    v += p->aCount[i];
  }
  return 1;
}

/*
 * twoDPick --
 *   Whether the pick point lies on the item, in window pixels: within half the drawn width plus
 *   -closeenough of a polyline, inside a polygon (even-odd) or within -closeenough of its
 *   outline. The part is the index of the list hit that is drawn last (the highest).
 */
int twoDPick(VxlItem *pItem, const VxlPickEnv *pEnv, VxlPickHit *pHit) {
  Vxl2dItem *p = reinterpret_cast<Vxl2dItem *>(pItem);
  int isLine = p->eKind == KIND_LINE;
  double drawn = VxlDrawnWidth(p->width);
  double half = isLine && std::isfinite(drawn) ? drawn * 0.5 : 0.0;
  double reach = half + pEnv->closeenough;
  double x = pEnv->x, y = pEnv->y;
  int iHit = -1;
  const VxlVertex *pV = pItem->aVertex;
  for (int i = 0; i < p->nList; pV += p->aCount[i], i++) {
    int n = p->aCount[i];
    if (!isLine && VxlPickInside2d(x, y, pV, n)) {
      iHit = i;
      continue;
    }
    int nEdge = isLine ? n - 1 : n;
    for (int k = 0; k < nEdge; k++) {
      const VxlVertex &a = pV[k], &b = pV[(k + 1) % n];
      double t;
      if (VxlPickDistance2d(x, y, a.x, a.y, b.x, b.y, &t) <= reach) {
        iHit = i;
        break;
      }
    }
  }
  if (iHit < 0) return 0;
  pHit->iPart = iHit;
  pHit->layer = p->layer;
  return 1;
}

const VxlItemType twoDLineType = {
    .zName = "2dline",
    .xOverlay = twoDOverlay,
    .xMultiCreate = lineCreate,
    .xDraw = twoDDraw,
    .aOption = vxlItemOptions<aTwoDRow>.aSpec,
    .xCoords = twoDCoords,
    .xPick = twoDPick,
    .xSetCoords = twoDSetCoords,
};

const VxlItemType twoDPolygonType = {
    .zName = "2dpolygon",
    .xOverlay = twoDOverlay,
    .xMultiCreate = polygonCreate,
    .xDraw = twoDDraw,
    .aOption = vxlItemOptions<aTwoDRow>.aSpec,
    .xCoords = twoDCoords,
    .xPick = twoDPick,
    .xSetCoords = twoDSetCoords,
};

} /* namespace */

const VxlItemType *Vxl2dLine() {
  return &twoDLineType;
}

const VxlItemType *Vxl2dPolygon() {
  return &twoDPolygonType;
}

/* Whether overlay items draw with Xlib into the saveunder pixmap now, or with OpenGL (as
 * they do in a selection render and in an off-screen snapshot). */
int VxlOverlayUsesXlib(const VxlWidget *pCanvas) {
  return pCanvas->options.saveunder != SAVEUNDER_NONE && pCanvas->pixmap != None &&
         !VxlPassPicking(pCanvas->pPass) && !VxlPassOffscreen(pCanvas->pPass);
}

/* The X colour of an overlay item's colour (alpha plays no part), for drawing with Xlib;
 * given back with VxlFreeColor. */
XColor *VxlOverlayColor(VxlWidget *pCanvas, const VxlColor &color) {
  XColor want;
  want.red = VxlColorValue(color.red);
  want.green = VxlColorValue(color.green);
  want.blue = VxlColorValue(color.blue);
  XColor *pColor = VxlGetColorByValue(pCanvas->tkwin, &want);
  assert(pColor);
  return pColor;
}

/* Makes the projection matrix the overlay transform (pixels to device coordinates) after a
 * scale by the given factor about the top-left corner (the figure scale of the items'
 * pixels, 1 for pixels of the picture), keeping the camera's for VxlUnloadOverlayProjection. */
void VxlLoadOverlayProjection(VxlWidget *pCanvas, double scale) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  VxlTransform *pOverview = VxlTransformOverview(pCanvas);
  double aMatrix[16];
  VxlTransformToMatrix(pOverview, aMatrix);
  VxlTransformDelete(pOverview);
  glMultMatrixd(aMatrix);
  if (scale != 1.0) glScaled(scale, scale, 1.0);
  glMatrixMode(GL_MODELVIEW);
}

void VxlUnloadOverlayProjection() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}
