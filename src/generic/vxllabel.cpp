/*
 * vxllabel.cpp --
 *
 *   The label overlay item type: text at a 3-D point. Its one vertex is the point, so
 *   coords reports it and transform moves it; each overlay pass projects the point with
 *   the camera and draws the text there (shifted by -offset pixels, placed by -anchor)
 *   with the text drawing of vxltext.cpp, so the label follows the camera by itself. A
 *   label whose point lies behind the eye or outside the view volume is not drawn; with
 *   -occlude it is not drawn either while the scene's depth at the anchor pixel lies in
 *   front of the point.
 */
#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxloptions.h"
#include "vxlpick.h"
#include "vxlregistry.h"
#include "vxlres.h"
#include "vxltext.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstring>

namespace {

/* The -offset value: Tk keeps the value object in the first word, the set procedure the
 * two pixel distances behind it (as the vxlcolor type does). */
struct VxlOffset {
  Tcl_Obj *pValue;
  int dx, dy;
};

struct VxlLabelItem {
  VxlItem common;
  VxlColor color;
  Tk_Font font;
  char *text;
  Tk_Anchor anchor;
  Tk_Justify justify;
  VxlOffset offset;
  double layer;
  int occlude;
  int isOccluded;          /* -occlude's verdict at the last drawing in the window */
  int isOccludedOffscreen; /* and at the last off-screen picture, which an export reads */
  VxlTextPicture picture;
  VxlOverlay overlay;
  VxlVertex position;
};

/*
 * The -offset form: a list of two Tk screen distances read into the field behind its
 * value word. On failure nothing changes and the message is left in interp.
 */
struct OffsetKind {
  using Field = VxlOffset;
  static int parse(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pValue, VxlOffset *pField) {
    Tcl_Size nElem;
    Tcl_Obj **apElem;
    if (Tcl_ListObjGetElements(interp, pValue, &nElem, &apElem) != TCL_OK) return TCL_ERROR;
    if (nElem != 2) {
      if (interp != nullptr) {
        Tcl_SetObjResult(interp,
                         Tcl_ObjPrintf("bad offset \"%s\": must be a list of two screen distances",
                                       Tcl_GetString(pValue)));
      }
      return TCL_ERROR;
    }
    int dx, dy;
    if (Tk_GetPixelsFromObj(interp, tkwin, apElem[0], &dx) != TCL_OK ||
        Tk_GetPixelsFromObj(interp, tkwin, apElem[1], &dy) != TCL_OK) {
      return TCL_ERROR;
    }
    pField->dx = dx;
    pField->dy = dy;
    return TCL_OK;
  }
};

constexpr Tk_ObjCustomOption offsetOption = VxlInlineOption<OffsetKind>::type("offset");

#define LOFF(f) static_cast<Tcl_Size>(offsetof(VxlLabelItem, f))

/* The label options, after the common rows. */
constexpr Tk_OptionSpec aLabelRow[] = {
    VxlColorRow("-color", "white", LOFF(color)),
    {TK_OPTION_FONT, "-font", nullptr, nullptr, "Helvetica", -1, LOFF(font), 0, nullptr, 0},
    {TK_OPTION_STRING, "-text", nullptr, nullptr, "", -1, LOFF(text), 0, nullptr, 0},
    {TK_OPTION_ANCHOR, "-anchor", nullptr, nullptr, "center", -1, LOFF(anchor), 0, nullptr, 0},
    {TK_OPTION_JUSTIFY, "-justify", nullptr, nullptr, "left", -1, LOFF(justify), 0, nullptr, 0},
    VxlInlineRow("-offset", "0 0", LOFF(offset), offsetOption),
    {TK_OPTION_DOUBLE, "-layer", nullptr, nullptr, "1.0", -1, LOFF(layer), 0, nullptr, 0},
    {TK_OPTION_BOOLEAN, "-occlude", nullptr, nullptr, "false", -1, LOFF(occlude), 0, nullptr, 0},
};

#undef LOFF

/* Makes a label at one x y z point, its only vertex. */
VxlItem *labelCreate(VxlWidget *pCanvas, Tcl_Obj *pCoords) {
  const VxlItemType *pType = VxlLabel();
  if (VxlCheckCoords(pCanvas->interp, pCoords, pType->nMinVertex, pType->nMaxVertex, nullptr) !=
      TCL_OK) {
    return nullptr;
  }
  VxlLabelItem *p = static_cast<VxlLabelItem *>(VxlItemAlloc(pCanvas, sizeof(VxlLabelItem)));
  memset(p, 0, sizeof(VxlLabelItem));
  p->common.aVertex = &p->position;
  if (VxlSetCoords(pCanvas->interp, pCoords, 0, &p->common) != TCL_OK) {
    VxlFree(p);
    return nullptr;
  }
  return &p->common;
}

void labelDelete(VxlItem *pItem) {
  VxlTextPictureFree(pItem->pCanvas, &reinterpret_cast<VxlLabelItem *>(pItem)->picture);
  VxlFree(pItem);
}

VxlOverlay *labelOverlay(VxlItem *pItem) {
  return &reinterpret_cast<VxlLabelItem *>(pItem)->overlay;
}

/* The pixel count up to which the first occluding label of a pass reads the whole depth
 * buffer at once: each read waits for the renderer, so one read serves every label far
 * better than one read a label, while a huge off-screen picture is read pixel by pixel. */
constexpr int DEPTH_COPY_LIMIT = 4 * 1024 * 1024;

/*
 * isHiddenByScene --
 *   Whether the scene drawn so far has something in front of depth at window pixel (x, y),
 *   by the depth buffer: from the pass's copy of it, made by the first occluding label of
 *   the overlay pass (VxlLabelPassDone releases it), or by reading the one pixel. A
 *   small tolerance keeps a label whose point lies on a drawn surface visible.
 */
int isHiddenByScene(VxlWidget *pCanvas, float x, float y, float fDepth) {
  int width = pCanvas->options.width, height = pCanvas->options.height;
  if (width <= 0 || height <= 0) return 0;
  int ix = VxlPixel(x), iy = VxlPixel(y);
  if (ix >= width) ix = width - 1;
  if (iy >= height) iy = height - 1;
  if (ix < 0 || iy < 0) return 0;
  VxlDrawPass *pPass = pCanvas->pPass;
  assert(pPass != nullptr);
  if (pPass->aSceneDepth == nullptr && width <= DEPTH_COPY_LIMIT / height) {
    pPass->aSceneDepth =
        static_cast<float *>(VxlAlloc(width * height * static_cast<int>(sizeof(float))));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, pPass->aSceneDepth);
  }
  GLfloat fScene = 1.0f;
  if (pPass->aSceneDepth != nullptr) {
    fScene = pPass->aSceneDepth[(height - 1 - iy) * width + ix];
  } else {
    glReadPixels(ix, height - 1 - iy, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fScene);
  }
  return fScene < fDepth - 1e-4f;
}

/* Draws the label's text where its point projects (shifted by the offset, scaled in a
 * figure), unless the point is out of view or, with -occlude, hidden by the scene. */
void labelDrawText(VxlWidget *pCanvas, VxlLabelItem *p) {
  float x, y, fDepth;
  if (!VxlPicturePlaceOf(pCanvas, p->position, &x, &y, &fDepth)) return;
  const VxlDrawPass *pPass = pCanvas->pPass;
  if (p->occlude) {
    /* A selection render has no depth buffer of its own: it keeps the verdict of the
     * picture last drawn in the window, which an off-screen picture leaves alone; that one
     * keeps its own verdict, which a vector export's capture, following a drawing of the
     * same picture off screen, reads. */
    int isOccluded;
    if (VxlPassPicking(pPass)) {
      isOccluded = p->isOccluded;
    } else if (VxlPassVector(pPass)) {
      isOccluded = p->isOccludedOffscreen;
    } else {
      isOccluded = isHiddenByScene(pCanvas, x, y, fDepth);
      if (VxlPassOffscreen(pPass)) {
        p->isOccludedOffscreen = isOccluded;
      } else {
        p->isOccluded = isOccluded;
      }
    }
    if (isOccluded) return;
  }
  VxlTextLook look = {&p->color, p->font, p->text, p->justify};
  double scale = VxlPassScale(pPass);
  float dx = static_cast<float>(p->offset.dx), dy = static_cast<float>(p->offset.dy);
  if (scale != 1.0) {
    dx = static_cast<float>(p->offset.dx * scale);
    dy = static_cast<float>(p->offset.dy * scale);
  }
  VxlTextDraw(pCanvas, &p->common, look, &p->picture, p->anchor, x + dx, y + dy);
}

/* The label's drawing request; texts drawn one after another share one batch of quads,
 * which the last of them draws, also when it is not drawn itself. */
void labelDrawCallback(VxlItem *pItem, ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  labelDrawText(pCanvas, reinterpret_cast<VxlLabelItem *>(pItem));
  VxlTextRunEnd(pCanvas);
}

/* Reads a new x y z point into aNew; 0, leaving no message, for anything else. */
int labelSetCoords(VxlItem *, int nList, Tcl_Obj *const *apList, VxlVertex *aNew) {
  Tcl_Size n;
  Tcl_Obj **apElem;
  if (nList != 1 || Tcl_ListObjGetElements(nullptr, apList[0], &n, &apElem) != TCL_OK || n != 3) {
    return 0;
  }
  return VxlReadVertices(3, apElem, 3, aNew);
}

/*
 * labelPick --
 *   Whether the pick point lies in the label's box where it is drawn: its point must lie
 *   in the view volume, in front of the eye, and not be hidden by the scene (as the last
 *   drawing judged it, for -occlude).
 */
int labelPick(VxlItem *pItem, const VxlPickEnv *pEnv, VxlPickHit *pHit) {
  VxlLabelItem *p = reinterpret_cast<VxlLabelItem *>(pItem);
  if (!pEnv->hasProjection || (p->occlude && p->isOccluded)) return 0;
  double aClip[4];
  VxlPickClip(pEnv, p->position, aClip);
  double x = aClip[0], y = aClip[1], z = aClip[2], w = aClip[3];
  if (!(w > 0.0) || !(x >= -w && x <= w && y >= -w && y <= w && z >= -w && z <= w)) return 0;
  double xWindow, yWindow;
  VxlPickWindow(pEnv, aClip, &xWindow, &yWindow);
  VxlTextLook look = {&p->color, p->font, p->text, p->justify};
  if (!VxlTextPick(pItem, look, &p->picture, p->anchor, static_cast<float>(xWindow + p->offset.dx),
                   static_cast<float>(yWindow + p->offset.dy), pEnv)) {
    return 0;
  }
  pHit->iPart = 0;
  pHit->layer = p->layer;
  return 1;
}

void labelDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlItemDrawCallback(pCanvas, labelDrawCallback, pItem, pCanvas,
                      static_cast<float>(reinterpret_cast<VxlLabelItem *>(pItem)->layer));
}

const VxlItemType labelType = {
    .zName = "label",
    .nMinVertex = 1,
    .nMaxVertex = 1,
    .xOverlay = labelOverlay,
    .xCreate = labelCreate,
    .xDelete = labelDelete,
    .xDraw = labelDraw,
    .aOption = vxlItemOptions<aLabelRow>.aSpec,
    .xPick = labelPick,
    .xSetCoords = labelSetCoords,
};

} /* namespace */

const VxlItemType *VxlLabel() {
  return &labelType;
}

/*
 * VxlLabelPassDone --
 *   Called at the end of every overlay pass: releases the copy of the depth buffer that
 *   occluding labels read in it (kept in the open pass's record).
 */
void VxlLabelPassDone(VxlWidget *pCanvas) {
  VxlDrawPass *pPass = pCanvas->pPass;
  assert(pPass != nullptr);
  VxlFree(pPass->aSceneDepth);
  pPass->aSceneDepth = nullptr;
}

/* The cached picture of a label's text. */
VxlTextPicture *VxlLabelPicture(VxlItem *pItem) {
  assert(pItem->pType == VxlLabel());
  return &reinterpret_cast<VxlLabelItem *>(pItem)->picture;
}
