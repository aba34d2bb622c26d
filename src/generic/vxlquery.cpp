/*
 * vxlquery.cpp --
 *
 *   The subcommands that answer questions about the scene without changing it: find, bbox,
 *   boundingsphere, statistics, segment and projection.
 */
#include "vxlbase.h"
#include "vxlcamera.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxlplat.h"
#include "vxlres.h"
#include "vxlsearch.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct DepthPair {
  float fDepth;
  int iId;
};

struct FindContext {
  Tcl_Obj *pList;
  VxlTransform *pProjection;
  int nPair;
  int nPairAlloc;
  DepthPair *aPair;
};

int findSearchCb(ClientData clientData, VxlItem *pItem) {
  Tcl_ListObjAppendElement(nullptr, static_cast<FindContext *>(clientData)->pList,
                           Tcl_NewIntObj(pItem->iId));
  return 0;
}

int findSortSearchCb(ClientData clientData, VxlItem *pItem) {
  FindContext *p = static_cast<FindContext *>(clientData);
  if (p->nPair == p->nPairAlloc) {
    p->nPairAlloc = p->nPairAlloc * 2 + 10;
    p->aPair = static_cast<DepthPair *>(
        VxlRealloc(p->aPair, p->nPairAlloc * static_cast<int>(sizeof(DepthPair))));
  }
  p->aPair[p->nPair].fDepth =
      p->pProjection != nullptr ? VxlItemDepth(p->pProjection, pItem) : -2.0f;
  p->aPair[p->nPair].iId = pItem->iId;
  p->nPair++;
  return 0;
}

} /* namespace */

/*
 * VxlWidgetFind --
 *   pathName find ?-sortbydepth ...? SEARCH
 *   The ids of the matching items, in search order, or nearest first with -sortbydepth
 *   (items without 3-D geometry first). Without a projection (a window of width 0) every
 *   item counts as having no depth.
 */
int VxlWidgetFind(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "?OPTIONS? SEARCH");
    return TCL_ERROR;
  }
  int isSorted = 0;
  for (int i = 2; i < objc - 1; i++) {
    if (strcmp(Tcl_GetString(objv[i]), "-sortbydepth") != 0) {
      Tcl_ResetResult(interp);
      Tcl_AppendResult(interp, "Bad option \"", Tcl_GetString(objv[i]), "\"", ": must be",
                       " -sortbydepth", (char *)nullptr);
      return TCL_ERROR;
    }
    isSorted = 1;
  }
  FindContext context = {Tcl_NewObj(), nullptr, 0, 0, nullptr};
  VxlIncrRefCount(context.pList);
  int rc;
  if (!isSorted) {
    rc = VxlSearch(pCanvas, objv[objc - 1], 0, findSearchCb, &context);
  } else {
    context.pProjection = VxlTransformProjection(pCanvas);
    /* Room for every item at once: no search visits more. */
    context.nPairAlloc = pCanvas->itemTable.numEntries;
    if (context.nPairAlloc > 0) {
      context.aPair = static_cast<DepthPair *>(
          VxlAlloc(context.nPairAlloc * static_cast<int>(sizeof(DepthPair))));
    }
    rc = VxlSearch(pCanvas, objv[objc - 1], 0, findSortSearchCb, &context);
    if (rc == TCL_OK) {
      std::sort(context.aPair, context.aPair + context.nPair,
                [](const DepthPair &a, const DepthPair &b) { return a.fDepth < b.fDepth; });
      for (int i = 0; i < context.nPair; i++) {
        Tcl_ListObjAppendElement(nullptr, context.pList, Tcl_NewIntObj(context.aPair[i].iId));
      }
    }
    VxlFree(context.aPair);
    VxlTransformDelete(context.pProjection);
  }
  if (rc == TCL_OK) Tcl_SetObjResult(interp, context.pList);
  VxlDecrRefCount(context.pList);
  return rc;
}

namespace {

struct BboxContext {
  VxlWidget *pCanvas;
  double width, height;
  VxlTransform *pProjection;
  int isFound;
  int xmin, xmax, ymin, ymax;
};

int bboxSearchCb(ClientData clientData, VxlItem *pItem) {
  BboxContext *p = static_cast<BboxContext *>(clientData);
  if (pItem->pType->xDraw == nullptr || VxlItemIsOverlay(pItem)) return 0;
  const VxlVertex *aV;
  int n = VxlItemBound(pItem, &aV);
  for (int i = 0; i < n; i++) {
    const VxlVertex &v = aV[i];
    double xw, yw;
    VxlProjectToWindow(p->pProjection, v.x, v.y, v.z, p->width, p->height, &xw, &yw);
    /* A vertex in the eye's plane has no window position, as projection says. */
    if (!std::isfinite(xw) || !std::isfinite(yw)) continue;
    int x = VxlPixel(xw);
    int y = VxlPixel(yw);
    if (!p->isFound) {
      p->xmin = p->xmax = x;
      p->ymin = p->ymax = y;
      p->isFound = 1;
    } else {
      if (x < p->xmin) p->xmin = x;
      if (x > p->xmax) p->xmax = x;
      if (y < p->ymin) p->ymin = y;
      if (y > p->ymax) p->ymax = y;
    }
  }
  return 0;
}

} /* namespace */

/*
 * VxlWidgetBbox --
 *   pathName bbox SEARCH
 *   The window rectangle (pixels from the top-left) that the matching 3-D items' vertices
 *   cover, or empty when none has any; empty too for a window of width 0 and for a camera
 *   without a projection (eye on the centre, up along the line of sight), under which no
 *   vertex has a window position.
 */
int VxlWidgetBbox(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH");
    return TCL_ERROR;
  }
  if (VxlpMakeCurrent(pCanvas->context)) VxlDrawCamera(pCanvas);
  int width, height;
  VxlPictureSize(pCanvas, &width, &height);
  BboxContext context = {pCanvas,
                         static_cast<double>(width),
                         static_cast<double>(height),
                         VxlTransformProjection(pCanvas),
                         0,
                         0,
                         0,
                         0,
                         0};
  int rc = TCL_OK;
  if (context.pProjection != nullptr) {
    rc = VxlSearch(pCanvas, objv[2], 0, bboxSearchCb, &context);
    VxlTransformDelete(context.pProjection);
  }
  if (rc != TCL_OK) return TCL_ERROR;
  Tcl_ResetResult(interp);
  if (context.isFound) {
    Tcl_Obj *aBox[4] = {Tcl_NewIntObj(context.xmin), Tcl_NewIntObj(context.ymin),
                        Tcl_NewIntObj(context.xmax), Tcl_NewIntObj(context.ymax)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(4, aBox));
  }
  return TCL_OK;
}

/* pathName boundingsphere SEARCH: radius and centre x y z, or empty. */
int VxlWidgetBoundingsphere(ClientData clientData, Tcl_Interp *interp, int objc,
                            Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH");
    return TCL_ERROR;
  }
  int isFound = 0;
  float r, x, y, z;
  if (VxlBoundingSphere(pCanvas, objv[2], &isFound, &r, &x, &y, &z) != TCL_OK) return TCL_ERROR;
  Tcl_ResetResult(interp);
  if (isFound) {
    Tcl_Obj *aSphere[4] = {Tcl_NewDoubleObj(r), Tcl_NewDoubleObj(x), Tcl_NewDoubleObj(y),
                           Tcl_NewDoubleObj(z)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(4, aSphere));
  }
  return TCL_OK;
}

namespace {

int statisticsSearchCb(ClientData clientData, VxlItem *pItem) {
  VxlItemStatistics(pItem, static_cast<int *>(clientData));
  return 0;
}

} /* namespace */

/* pathName statistics SEARCH: the vertex and face counts of the matching 3-D items. */
int VxlWidgetStatistics(ClientData clientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH");
    return TCL_ERROR;
  }
  int aCount[2] = {0, 0};
  if (VxlSearch(pCanvas, objv[2], 0, statisticsSearchCb, aCount) != TCL_OK) return TCL_ERROR;
  Tcl_Obj *aResult[4] = {Tcl_NewStringObj("nVertex", -1), Tcl_NewIntObj(aCount[0]),
                         Tcl_NewStringObj("nFace", -1), Tcl_NewIntObj(aCount[1])};
  Tcl_SetObjResult(interp, Tcl_NewListObj(4, aResult));
  return TCL_OK;
}

/* pathName segment ID X Y: where the window point lies along the item (0.0 for types
 * that do not answer). */
int VxlWidgetSegment(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 5) {
    Tcl_WrongNumArgs(interp, 2, objv, "ID X Y");
    return TCL_ERROR;
  }
  int iId, x, y;
  if (Tcl_GetIntFromObj(interp, objv[2], &iId) != TCL_OK ||
      Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK ||
      Tcl_GetIntFromObj(interp, objv[4], &y) != TCL_OK) {
    return TCL_ERROR;
  }
  VxlItem *pItem = VxlItemWithId(pCanvas, iId);
  if (pItem == nullptr) {
    Tcl_AppendResult(interp, "no such item", (char *)nullptr);
    return TCL_ERROR;
  }
  double value = pItem->pType->xSegment != nullptr ? pItem->pType->xSegment(pItem, x, y) : 0.0;
  Tcl_SetObjResult(interp, Tcl_NewDoubleObj(value));
  return TCL_OK;
}

namespace {

/*
 * projectionSolve --
 *   Solves the augmented 4x5 system by Gaussian elimination with partial pivoting (ties
 *   keep the upper row); column 4 then holds the solution. Returns 0 when a pivot is
 *   exactly zero.
 */
int projectionSolve(double a[4][5]) {
  for (int i = 0; i < 4; i++) {
    int iPivot = i;
    for (int r = i + 1; r < 4; r++) {
      if (fabs(a[r][i]) > fabs(a[iPivot][i])) iPivot = r;
    }
    if (iPivot != i) {
      for (int c = i; c < 5; c++) {
        double t = a[i][c];
        a[i][c] = a[iPivot][c];
        a[iPivot][c] = t;
      }
    }
    if (a[i][i] == 0.0) return 0;
    double pivot = a[i][i];
    for (int c = i; c < 5; c++) a[i][c] /= pivot;
    for (int r = i + 1; r < 4; r++) {
      double f = -a[r][i];
      for (int c = i; c < 5; c++) a[r][c] = f * a[i][c] + a[r][c];
    }
  }
  for (int r = 2; r >= 0; r--) {
    for (int k = 3; k > r; k--) a[r][4] = a[r][4] - a[k][4] * a[r][k];
  }
  return 1;
}

} /* namespace */

/*
 * VxlWidgetProjection --
 *   pathName projection ?X Y ?Z??
 *   The camera's projection matrix (16 numbers, row by row); with a world point X Y Z, its
 *   window position in pixels; with a window position X Y, the world point under it at
 *   the middle of the depth range.
 */
int VxlWidgetProjection(ClientData clientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 2 && objc != 4 && objc != 5) {
    Tcl_WrongNumArgs(interp, 2, objv, "?X Y ?Z??");
    return TCL_ERROR;
  }
  double aArg[3] = {0.0, 0.0, 0.0};
  for (int i = 2; i < objc; i++) {
    if (Tcl_GetDoubleFromObj(interp, objv[i], &aArg[i - 2]) != TCL_OK) return TCL_ERROR;
  }
  VxlTransform *pProjection = VxlTransformProjection(pCanvas);
  if (pProjection == nullptr) {
    Tcl_AppendResult(interp, "zero size canvas", (char *)nullptr);
    return TCL_ERROR;
  }
  VxlTransform t = *pProjection;
  VxlTransformDelete(pProjection);
  double m[16];
  for (int i = 0; i < 16; i++) m[i] = t.m[i];
  int iWidth, iHeight;
  VxlPictureSize(pCanvas, &iWidth, &iHeight);
  double width = iWidth, height = iHeight;

  Tcl_Obj *pResult = Tcl_NewObj();
  if (objc == 2) {
    for (int i = 0; i < 16; i++) Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewDoubleObj(m[i]));
  } else if (objc == 5) {
    double xw, yw;
    VxlProjectToWindow(&t, aArg[0], aArg[1], aArg[2], width, height, &xw, &yw);
    /* A point in the eye's plane (w of 0) or a degenerate camera has no window position. */
    if (!std::isfinite(xw) || !std::isfinite(yw)) {
      Tcl_DecrRefCount(pResult);
      Tcl_AppendResult(interp, "no solution", (char *)nullptr);
      return TCL_ERROR;
    }
    Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewDoubleObj(xw));
    Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewDoubleObj(yw));
  } else {
    if (width <= 0 || height <= 0) {
      Tcl_DecrRefCount(pResult);
      Tcl_AppendResult(interp, "zero size canvas", (char *)nullptr);
      return TCL_ERROR;
    }
    double xd = aArg[0] / (width * 0.5) - 1.0;
    double yd = aArg[1] / (height * 0.5) - 1.0;
    double a[4][5] = {{m[0], m[1], m[2], m[3], xd},
                      {m[4], m[5], m[6], m[7], yd},
                      {m[8], m[9], m[10], m[11], 0.0},
                      {m[12], m[13], m[14], m[15], 1.0}};
    /* A degenerate camera (eye on the centre, up along the line of sight) gives a matrix
     * of non-finite numbers, whose "solution" would be no point at all. */
    int isFinite = 1;
    for (int i = 0; i < 16; i++) isFinite = isFinite && std::isfinite(m[i]);
    double aPoint[3] = {0.0, 0.0, 0.0};
    if (isFinite && projectionSolve(a) && a[3][4] != 0.0) {
      for (int i = 0; i < 3; i++) {
        aPoint[i] = a[i][4] / a[3][4];
        isFinite = isFinite && std::isfinite(aPoint[i]);
      }
    } else {
      isFinite = 0;
    }
    if (!isFinite) {
      Tcl_DecrRefCount(pResult);
      Tcl_AppendResult(interp, "no solution", (char *)nullptr);
      return TCL_ERROR;
    }
    for (double v : aPoint) Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewDoubleObj(v));
  }
  Tcl_SetObjResult(interp, pResult);
  return TCL_OK;
}
