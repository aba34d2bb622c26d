/*
 * vxlline.cpp --
 *
 *   The line and point item types. One item holds one or more vertex groups, each from its
 *   own coordinate list: a line item draws each group as an open polyline, a point item as
 *   separate points (square, or round dots). Both are drawn unlit in their flat colour or
 *   with a colour per vertex; translucent groups are depth-sorted with the rest of the
 *   scene's translucent geometry.
 */
#include "vxlantialias.h"
#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlexport.h"
#include "vxlgeom.h"
#include "vxlitem.h"
#include "vxllimit.h"
#include "vxloptions.h"
#include "vxlpick.h"
#include "vxlref.h"
#include "vxlregistry.h"
#include "vxlres.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

/* What a record of this file draws its vertices as. */
enum LineKind { KIND_LINE, KIND_POINT };

struct VxlLineItem {
  VxlItem common;
  LineKind eKind;
  VxlGeomLink link;
  VxlColor color;
  int nLine;
  int *aFinalVertex; /* for group i, one past its last vertex in common.aVertex */
  double width;
  int round;         /* points only: round dots instead of squares */
  VxlColors *colors; /* per-vertex colours, or null for -color */
};

#define LOFF(f) static_cast<Tcl_Size>(offsetof(VxlLineItem, f))

/* The line options, after the common rows. */
constexpr Tk_OptionSpec aLineRow[] = {
    VxlColorRow("-color", "#FFFFFF", LOFF(color)),
    VxlCustomRow("-width", "1.0", LOFF(width), widthOption),
    VxlCustomRow("-colors", "", LOFF(colors), colorsOption),
};

/* Point items have the line options and -round. */
constexpr Tk_OptionSpec aRoundRow[] = {
    {TK_OPTION_BOOLEAN, "-round", nullptr, nullptr, "false", -1, LOFF(round), 0, nullptr, 0},
};

#undef LOFF

/*
 * pointlineMultiCreate --
 *   Makes the record of a line (at least 2 vertices a group) or point item (at least 1)
 *   from nList coordinate lists: one zeroed block holds the record, all vertices and the
 *   group ends. Every list is checked before anything is allocated.
 */
VxlItem *pointlineMultiCreate(VxlWidget *pCanvas, int nList, Tcl_Obj *const *apList,
                              LineKind eKind) {
  Tcl_Interp *interp = pCanvas->interp;
  const VxlItemType *pType = eKind == KIND_POINT ? VxlPoint() : VxlLine();
  int nMin = pType->nMinVertex, nMax = pType->nMaxVertex;
  long long nAll = 0;
  for (int i = 0; i < nList; i++) {
    int n;
    if (VxlCheckCoords(interp, apList[i], nMin, nMax, &n) != TCL_OK) return nullptr;
    nAll += n;
  }
  int nByte = VxlItemBytes(interp, static_cast<long long>(sizeof(VxlLineItem)) +
                                       nAll * static_cast<long long>(sizeof(VxlVertex)) +
                                       nList * static_cast<long long>(sizeof(int)));
  if (nByte < 0) return nullptr;
  int nCoords = static_cast<int>(nAll);
  VxlLineItem *pLine = static_cast<VxlLineItem *>(VxlItemAlloc(pCanvas, nByte));
  memset(pLine, 0, nByte);
  pLine->common.aVertex = reinterpret_cast<VxlVertex *>(pLine + 1);
  pLine->aFinalVertex = reinterpret_cast<int *>(pLine->common.aVertex + nCoords);
  int v = 0;
  for (int i = 0; i < nList; i++) {
    int n;
    VxlCheckCoords(interp, apList[i], nMin, nMax, &n);
    if (VxlSetCoords(interp, apList[i], v, &pLine->common) != TCL_OK) {
      VxlFree(pLine);
      return nullptr;
    }
    v += n;
    pLine->aFinalVertex[i] = v;
  }
  pLine->nLine = nList;
  pLine->eKind = eKind;
  assert(v == nCoords);
  return &pLine->common;
}

VxlItem *lineMultiCreate(VxlWidget *pCanvas, int nList, Tcl_Obj *const *apList) {
  return pointlineMultiCreate(pCanvas, nList, apList, KIND_LINE);
}

VxlItem *pointMultiCreate(VxlWidget *pCanvas, int nList, Tcl_Obj *const *apList) {
  return pointlineMultiCreate(pCanvas, nList, apList, KIND_POINT);
}

int isPoint(const VxlItem *pItem) {
  return reinterpret_cast<const VxlLineItem *>(pItem)->eKind == KIND_POINT;
}

/* Whether the item's points are square and a vector export captures them, which would write
 * every point as a round dot: they are drawn as squares of their size instead. */
int isVectorSquare(const VxlItem *pItem) {
  return isPoint(pItem) && !reinterpret_cast<const VxlLineItem *>(pItem)->round &&
         VxlPassVector(pItem->pCanvas->pPass);
}

/* Whether the item's groups are drawn as translucent: some colour's alpha is not 1. */
int isTranslucent(const VxlLineItem *pLine) {
  if (pLine->colors != nullptr) return pLine->colors->isTranslucent;
  return pLine->color.alpha != 1.0f;
}

/*
 * drawCulled --
 *   The vertices iFirst to iEnd - 1 of one group in a culled selection render (the sizes
 *   play no part in selection): a line's segments that are not wholly beyond one plane of
 *   the pick volume, as strips of consecutive segments, or a point group's points that are
 *   inside it.
 */
void drawCulled(VxlItem *pItem, int iFirst, int iEnd, const unsigned char *aCode) {
  const VxlVertex *aV = pItem->aVertex;
  if (isPoint(pItem)) {
    glBegin(GL_POINTS);
    for (int k = iFirst; k < iEnd; k++) {
      if (aCode[k] == 0) glVertex3f(aV[k].x, aV[k].y, aV[k].z);
    }
    glEnd();
    return;
  }
  int isOpen = 0;
  for (int k = iFirst; k + 1 < iEnd; k++) {
    if (aCode[k] & aCode[k + 1]) {
      if (isOpen) glEnd();
      isOpen = 0;
      continue;
    }
    if (!isOpen) {
      glBegin(GL_LINE_STRIP);
      glVertex3f(aV[k].x, aV[k].y, aV[k].z);
      isOpen = 1;
    }
    glVertex3f(aV[k + 1].x, aV[k + 1].y, aV[k + 1].z);
  }
  if (isOpen) glEnd();
}

/* Draws one vertex group, unlit, in the item's colour or its vertices' colours, given with
 * every vertex (as the buffers give them: see drawPrimitive in vxlpolygon.cpp). */
void pointlineDrawCallback(VxlItem *pItem, ClientData clientData) {
  VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  int i = static_cast<int>(reinterpret_cast<intptr_t>(clientData));
  int iFirst = i > 0 ? pLine->aFinalVertex[i - 1] : 0;
  int iEnd = pLine->aFinalVertex[i];
  int isDeferred = isTranslucent(pLine);
  int isLit = pItem->pCanvas->nLight > 0;
  if (isLit) glDisable(GL_LIGHTING);
  if (isDeferred) glDepthMask(GL_FALSE);
  const VxlColors *pColors = pLine->colors;
  if (pColors == nullptr) glColor4fv(&pLine->color.red);
  const VxlDrawPass *pPass = pItem->pCanvas->pPass;
  assert(pPass != nullptr);
  const unsigned char *aCode = pPass->aCullCode;
  if (aCode != nullptr) {
    drawCulled(pItem, iFirst, iEnd, aCode);
  } else if (isVectorSquare(pItem)) {
    for (int k = iFirst; k < iEnd; k++) {
      const float *pRgba = pColors != nullptr ? VxlColorsAt(pColors, k) : &pLine->color.red;
      VxlVectorSquare(pItem->pCanvas, pItem->aVertex[k], pRgba, VxlDrawnWidth(pLine->width));
    }
  } else {
    int isRound = isPoint(pItem) && pLine->round && !pPass->isPicking;
    if (isRound) VxlRoundPointsBegin(pItem->pCanvas);
    if (isPoint(pItem)) {
      VxlSetPointSize(pItem->pCanvas, VxlDrawnWidth(pLine->width));
      glBegin(GL_POINTS);
    } else {
      VxlSetLineWidth(pItem->pCanvas, VxlDrawnWidth(pLine->width));
      glBegin(GL_LINE_STRIP);
    }
    for (int k = iFirst; k < iEnd; k++) {
      const VxlVertex &p = pItem->aVertex[k];
      glColor4fv(pColors != nullptr ? VxlColorsAt(pColors, k) : &pLine->color.red);
      glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    if (isRound) VxlRoundPointsEnd();
  }
  if (isLit) glEnable(GL_LIGHTING);
  if (isDeferred) glDepthMask(GL_TRUE);
}

/* ---------------------------------------------------------------------------------------
 * The line and point side of the geometry buffers: items whose groups are all opaque.
 */

VxlGeomLink *pointlineLink(VxlItem *pItem) {
  return &reinterpret_cast<VxlLineItem *>(pItem)->link;
}

/* Opaque items, in one colour or with per-vertex colours, with square points, draw from
 * the buffers; round dots keep the drawing of their own. */
int isBufferedLine(VxlItem *pItem) {
  const VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  return !isTranslucent(pLine) && (!isPoint(pItem) || !pLine->round);
}

int isColoredLine(VxlItem *pItem) {
  return reinterpret_cast<VxlLineItem *>(pItem)->colors != nullptr;
}

/* The same width (the colours travel in the buffer). */
int isSameLine(VxlItem *pA, VxlItem *pB) {
  return reinterpret_cast<VxlLineItem *>(pA)->width == reinterpret_cast<VxlLineItem *>(pB)->width;
}

/* Lines and points are unlit: -color. */
void pointlineTones(VxlItem *pItem, int, const float **apTone) {
  VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  apTone[0] = apTone[1] = &pLine->color.red;
}

/* Writes vertex k of the item, followed by its colour when it has per-vertex colours, or
 * by pColor when that is not null. */
inline float *emitVertex(const VxlLineItem *pLine, int k, const float *pColor, float *aOut) {
  const VxlVertex &v = pLine->common.aVertex[k];
  *aOut++ = v.x;
  *aOut++ = v.y;
  *aOut++ = v.z;
  if (pLine->colors != nullptr) pColor = VxlColorsAt(pLine->colors, k);
  if (pColor == nullptr) return aOut;
  memcpy(aOut, pColor, 4 * sizeof(float));
  return aOut + 4;
}

/* Two vertices for each segment of every group. */
int lineCount(VxlItem *pItem) {
  return 2 * (pItem->nVertex - reinterpret_cast<VxlLineItem *>(pItem)->nLine);
}

/* Each polyline as its separate segments, which the renderer draws as it draws a strip's,
 * each end in its vertex's colour when the item has per-vertex colours. */
void lineEmit(VxlItem *pItem, int, const float *pColor, float *aOut) {
  VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  int iFirst = 0;
  for (int i = 0; i < pLine->nLine; i++) {
    for (int k = iFirst; k + 1 < pLine->aFinalVertex[i]; k++) {
      aOut = emitVertex(pLine, k, pColor, aOut);
      aOut = emitVertex(pLine, k + 1, pColor, aOut);
    }
    iFirst = pLine->aFinalVertex[i];
  }
}

int pointCount(VxlItem *pItem) {
  return pItem->nVertex;
}

void pointEmit(VxlItem *pItem, int, const float *pColor, float *aOut) {
  VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  if (pLine->colors == nullptr && pColor == nullptr) {
    memcpy(aOut, pItem->aVertex, pItem->nVertex * sizeof(VxlVertex));
    return;
  }
  for (int k = 0; k < pItem->nVertex; k++) aOut = emitVertex(pLine, k, pColor, aOut);
}

/* Unlit, at the item's width (the colours come with the vertices). */
void pointlineState(VxlItem *pItem) {
  VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  if (pItem->pCanvas->nLight > 0) glDisable(GL_LIGHTING);
  if (isPoint(pItem)) {
    VxlSetPointSize(pItem->pCanvas, VxlDrawnWidth(pLine->width));
  } else {
    VxlSetLineWidth(pItem->pCanvas, VxlDrawnWidth(pLine->width));
  }
}

void pointlineStateEnd(VxlItem *pItem) {
  if (pItem->pCanvas->nLight > 0) glEnable(GL_LIGHTING);
}

const VxlGeomClass lineGeom = {
    .ePrimitive = GL_LINES,
    .xLink = pointlineLink,
    .xSameState = isSameLine,
    .xBuffered = isBufferedLine,
    .xCount = lineCount,
    .xColored = isColoredLine,
    .xTones = pointlineTones,
    .xEmit = lineEmit,
    .xState = pointlineState,
    .xStateEnd = pointlineStateEnd,
};

const VxlGeomClass pointGeom = {
    .ePrimitive = GL_POINTS,
    .xLink = pointlineLink,
    .xSameState = isSameLine,
    .xBuffered = isBufferedLine,
    .xCount = pointCount,
    .xColored = isColoredLine,
    .xTones = pointlineTones,
    .xEmit = pointEmit,
    .xState = pointlineState,
    .xStateEnd = pointlineStateEnd,
};

const VxlGeomClass *pointlineGeom(VxlItem *pItem) {
  return isPoint(pItem) ? &pointGeom : &lineGeom;
}

void pointlineDelete(VxlItem *pItem) {
  VxlGeomForget(pItem, pointlineGeom(pItem));
  VxlFree(pItem);
}

/*
 * pointlineDraw --
 *   An opaque item draws from the geometry buffers (its own part of them in a selection
 *   render that is not culled, once they are current). Otherwise opaque groups are drawn at once; a
 *   translucent group whose first vertex lies in front
 *   of the camera is deferred with the negated depth along the line of sight as its key,
 *   so that farther groups are painted first. Translucent groups behind the camera are
 *   not drawn. Square points in a vector export draw group by group (isVectorSquare).
 */
void pointlineDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  const VxlGeomClass *pClass = pointlineGeom(pItem);
  const VxlDrawPass *pPass = pCanvas->pPass;
  assert(pPass != nullptr);
  if (!(vxlReferencePaths & REFERENCE_DRAW) && isBufferedLine(pItem) && !isVectorSquare(pItem) &&
      (!pPass->isPicking || (pPass->aCullCode == nullptr && VxlGeomPickable(pItem, pClass)))) {
    VxlGeomDraw(pCanvas, pItem, pClass);
    return;
  }
  const VxlVertex &e = *pCanvas->options.cameralocation;
  const VxlVertex &t = *pCanvas->options.cameracenter;
  for (int i = 0; i < pLine->nLine; i++) {
    ClientData group = reinterpret_cast<ClientData>(static_cast<intptr_t>(i));
    if (!isTranslucent(pLine)) {
      pointlineDrawCallback(pItem, group);
      continue;
    }
    const VxlVertex &v = pItem->aVertex[i > 0 ? pLine->aFinalVertex[i - 1] : 0];
    float d = VxlDot(t.x - e.x, t.y - e.y, t.z - e.z, v.x - e.x, v.y - e.y, v.z - e.z);
    if (d > 0) VxlItemDrawCallback(pCanvas, pointlineDrawCallback, pItem, group, -d);
  }
}

/* The coordinates as one list of x y z numbers per group. */
void lineCoords(VxlItem *pItem, Tcl_Obj *pResult) {
  VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  int nObj = pLine->nLine + 3 * pItem->nVertex;
  VxlObjArray objs(nObj);
  Tcl_Obj **apGroup = objs.ap;
  Tcl_Obj **apCoord = apGroup + pLine->nLine;
  int iFirst = 0;
  VxlNumberObjs numbers;
  for (int i = 0; i < pLine->nLine; i++) {
    int iEnd = pLine->aFinalVertex[i];
    Tcl_Obj **ap = apCoord + 3 * iFirst;
    for (int k = iFirst; k < iEnd; k++) {
      *ap++ = numbers.get(pItem->aVertex[k].x);
      *ap++ = numbers.get(pItem->aVertex[k].y);
      *ap++ = numbers.get(pItem->aVertex[k].z);
    }
    apGroup[i] = Tcl_NewListObj(3 * (iEnd - iFirst), apCoord + 3 * iFirst);
    iFirst = iEnd;
  }
  Tcl_SetListObj(pResult, pLine->nLine, apGroup);
}

/*
 * lineSegment --
 *   The position along the item's segments nearest to the window point (x, y): the
 *   segment's index plus the fraction along it, counted over all vertices of the item (the
 *   last vertex of one group joins the first of the next). A foot of the perpendicular at
 *   or beyond a segment's far end counts as the far end itself: fraction 1, at the distance
 *   of the far vertex. A window of width 0 has no projection: -1.0.
 */
double lineSegment(VxlItem *pItem, int x, int y) {
  VxlWidget *pCanvas = pItem->pCanvas;
  VxlTransform *pProjection = VxlTransformProjection(pCanvas);
  if (pProjection == nullptr) return -1.0;
  VxlTransform t = *pProjection;
  VxlTransformDelete(pProjection);
  int iWidth, iHeight;
  VxlPictureSize(pCanvas, &iWidth, &iHeight);
  double width = iWidth, height = iHeight;
  int n = pItem->nVertex;
  VxlAllocGuard points(VxlAlloc(2 * (n > 0 ? n : 1) * static_cast<int>(sizeof(double))));
  double *aPoint = static_cast<double *>(points.z);
  for (int i = 0; i < n; i++) {
    const VxlVertex &v = pItem->aVertex[i];
    VxlProjectToWindow(&t, v.x, v.y, v.z, width, height, &aPoint[2 * i], &aPoint[2 * i + 1]);
  }
  double best = 9.9e9, result = -1.0;
  for (int k = 0; k + 1 < n; k++) {
    double px = aPoint[2 * k], py = aPoint[2 * k + 1];
    double dx = aPoint[2 * k + 2] - px, dy = aPoint[2 * k + 3] - py;
    double ax = x - px, ay = y - py;
    double dot = dx * ax + dy * ay, len2 = dx * dx + dy * dy;
    double f, dist;
    if ((dx == 0 && dy == 0) || (ax == 0 && ay == 0) || dot <= 0) {
      f = 0;
      dist = sqrt(ax * ax + ay * ay);
    } else if (dot < len2) {
      f = dot / len2;
      double fx = px + f * dx - x, fy = py + f * dy - y;
      dist = sqrt(fx * fx + fy * fy);
    } else {
      f = 1;
      double bx = x - aPoint[2 * k + 2], by = y - aPoint[2 * k + 3];
      dist = sqrt(bx * bx + by * by);
    }
    if (dist < best) {
      result = k + f;
      if (dist == 0) break;
      best = dist;
    }
  }
  return result;
}

/*
 * lineSetCoords --
 *   Reads new coordinate lists into aNew when there are as many as the item has groups,
 *   each with as many vertices as its group; returns 0, leaving no message, otherwise or
 *   when a number fails.
 */
int lineSetCoords(VxlItem *pItem, int nList, Tcl_Obj *const *apList, VxlVertex *aNew) {
  VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  if (nList != pLine->nLine) return 0;
  int v = 0;
  for (int i = 0; i < nList; i++) {
    Tcl_Size n;
    Tcl_Obj **apElem;
    if (Tcl_ListObjGetElements(nullptr, apList[i], &n, &apElem) != TCL_OK) return 0;
    if (n != 3 * (pLine->aFinalVertex[i] - v)) return 0;
    if (!VxlReadVertices(n, apElem, 3, aNew + v)) return 0;
    v = pLine->aFinalVertex[i];
  }
  return 1;
}

/* How far from the pick point a line or point is hit: half the width it is drawn with plus
 * -closeenough. */
double pickReach(const VxlLineItem *pLine, const VxlPickEnv *pEnv) {
  double drawn = VxlDrawnWidth(pLine->width);
  double half = std::isfinite(drawn) ? drawn * 0.5 : 0.0;
  return half + pEnv->closeenough;
}

/*
 * linePick --
 *   The segment nearest the eye among those that pass within the reach of the pick point
 *   on the screen; segments are counted over all polylines of the item in order.
 */
int linePick(VxlItem *pItem, const VxlPickEnv *pEnv, VxlPickHit *pHit) {
  VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  if (!pEnv->hasProjection) return 0;
  double reach = pickReach(pLine, pEnv);
  int isHit = 0, iSegment = 0, iFirst = 0;
  for (int i = 0; i < pLine->nLine; i++) {
    int iEnd = pLine->aFinalVertex[i];
    double aA[4], aB[4];
    VxlPickClip(pEnv, pItem->aVertex[iFirst], aB);
    for (int k = iFirst; k + 1 < iEnd; k++, iSegment++) {
      memcpy(aA, aB, sizeof(aA));
      VxlPickClip(pEnv, pItem->aVertex[k + 1], aB);
      double s, depth;
      if (!VxlPickSegment(pEnv, aA, aB, reach, &s, &depth)) continue;
      if (isHit && depth >= pHit->depth) continue;
      isHit = 1;
      pHit->iPart = iSegment;
      pHit->depth = depth;
      const VxlVertex &a = pItem->aVertex[k], &b = pItem->aVertex[k + 1];
      pHit->aPoint[0] = a.x + s * (static_cast<double>(b.x) - a.x);
      pHit->aPoint[1] = a.y + s * (static_cast<double>(b.y) - a.y);
      pHit->aPoint[2] = a.z + s * (static_cast<double>(b.z) - a.z);
    }
    iFirst = iEnd;
  }
  return isHit;
}

/*
 * pointPick --
 *   The point nearest the eye among those between the near and the far plane whose square,
 *   or with -round whose disc, (the drawn one, widened by -closeenough) holds the pick
 *   point; points are counted over all lists of the item in order.
 */
int pointPick(VxlItem *pItem, const VxlPickEnv *pEnv, VxlPickHit *pHit) {
  VxlLineItem *pLine = reinterpret_cast<VxlLineItem *>(pItem);
  if (!pEnv->hasProjection) return 0;
  double reach = pickReach(pLine, pEnv);
  int isHit = 0;
  for (int k = 0; k < pItem->nVertex; k++) {
    double c[4], x, y;
    VxlPickClip(pEnv, pItem->aVertex[k], c);
    if (!VxlPickInDepth(c)) continue;
    VxlPickWindow(pEnv, c, &x, &y);
    double dx = fabs(x - pEnv->x), dy = fabs(y - pEnv->y);
    if (pLine->round ? !(dx * dx + dy * dy <= reach * reach) : !(dx <= reach && dy <= reach)) {
      continue;
    }
    double depth = VxlPickClipDepth(c);
    if (isHit && depth >= pHit->depth) continue;
    isHit = 1;
    pHit->iPart = k;
    pHit->depth = depth;
    pHit->aPoint[0] = pItem->aVertex[k].x;
    pHit->aPoint[1] = pItem->aVertex[k].y;
    pHit->aPoint[2] = pItem->aVertex[k].z;
  }
  return isHit;
}

const VxlItemType lineType = {
    .zName = "line",
    .nMinVertex = 2,
    .nMaxVertex = -1,
    .xMultiCreate = lineMultiCreate,
    .xDelete = pointlineDelete,
    .xDraw = pointlineDraw,
    .aOption = vxlItemOptions<aLineRow>.aSpec,
    .xCoords = lineCoords,
    .xSegment = lineSegment,
    .xPick = linePick,
    .xSetCoords = lineSetCoords,
};

const VxlItemType pointType = {
    .zName = "point",
    .nMinVertex = 1,
    .nMaxVertex = -1,
    .xMultiCreate = pointMultiCreate,
    .xDelete = pointlineDelete,
    .xDraw = pointlineDraw,
    .aOption = vxlItemOptions<aLineRow, aRoundRow>.aSpec,
    .xCoords = lineCoords,
    .xPick = pointPick,
    .xSetCoords = lineSetCoords,
};

} /* namespace */

const VxlItemType *VxlLine() {
  return &lineType;
}

const VxlItemType *VxlPoint() {
  return &pointType;
}
