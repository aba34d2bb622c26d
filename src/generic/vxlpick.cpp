/*
 * vxlpick.cpp --
 *
 *   Picking by geometry: which items lie under a window point, the part of each that was hit
 *   (a face, a segment, a point or a coordinate list), the window depth of the hit and its
 *   world point. Hits are computed from the items' coordinates and the camera's projection,
 *   not from a render, so a pick costs at most a pass over the vertices (a polygon item of many
 *   faces walks an index of its faces instead) and no drawing. The rule,
 *   the same for the current item and the pick subcommand: a filled face is hit where the
 *   pick ray meets it or within -closeenough pixels of its outline; a line or an outlined
 *   face within half its width plus -closeenough pixels; a point within the square of that
 *   half side around it; overlay items by their own outlines in window pixels, above every
 *   3-D item, the one drawn last winning among them; among 3-D hits of equal depth the one
 *   drawn first, which the depth test keeps. Hidden and disabled items and lights are never
 *   hit.
 *
 *   The item types' xPick operations compute their own hits with the helpers below.
 */
#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxlpick.h"
#include "vxlres.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

/*
 * invert4 --
 *   Inverts the 4x4 matrix a (row by row) into aInv by Gauss-Jordan elimination with
 *   partial pivoting. Returns 0 when a is singular or not finite.
 */
int invert4(const double a[16], double aInv[16]) {
  double w[4][8];
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) {
      w[r][c] = a[4 * r + c];
      w[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  }
  for (int i = 0; i < 4; i++) {
    int iPivot = i;
    for (int r = i + 1; r < 4; r++) {
      if (fabs(w[r][i]) > fabs(w[iPivot][i])) iPivot = r;
    }
    if (!(fabs(w[iPivot][i]) > 0.0) || !std::isfinite(w[iPivot][i])) return 0;
    if (iPivot != i) {
      for (int c = 0; c < 8; c++) std::swap(w[i][c], w[iPivot][c]);
    }
    double f = 1.0 / w[i][i];
    for (int c = 0; c < 8; c++) w[i][c] *= f;
    for (int r = 0; r < 4; r++) {
      if (r == i) continue;
      double g = w[r][i];
      if (g == 0.0) continue;
      for (int c = 0; c < 8; c++) w[r][c] -= g * w[i][c];
    }
  }
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) aInv[4 * r + c] = w[r][c + 4];
  }
  return 1;
}

/* The world point of device point (xd, yd, zd) under the inverse projection. */
int unproject(const double aInv[16], double xd, double yd, double zd, double aOut[3]) {
  double v[4];
  for (int r = 0; r < 4; r++) {
    v[r] = aInv[4 * r] * xd + aInv[4 * r + 1] * yd + aInv[4 * r + 2] * zd + aInv[4 * r + 3];
  }
  if (v[3] == 0.0) return 0;
  for (int i = 0; i < 3; i++) aOut[i] = v[i] / v[3];
  return std::isfinite(aOut[0]) && std::isfinite(aOut[1]) && std::isfinite(aOut[2]);
}

/*
 * pickEnv --
 *   Prepares a pick at window point (x, y): the window's size, the tolerance, and, when the
 *   camera has a projection, the projection and the pick ray between the near and the far
 *   plane.
 */
void pickEnv(VxlWidget *pCanvas, double x, double y, VxlPickEnv *pEnv) {
  memset(pEnv, 0, sizeof(VxlPickEnv));
  pEnv->pCanvas = pCanvas;
  pEnv->x = x;
  pEnv->y = y;
  double ce = pCanvas->options.closeenough;
  pEnv->closeenough = std::isfinite(ce) && ce > 0.0 ? ce : 0.0;
  int width, height;
  VxlPictureSize(pCanvas, &width, &height);
  pEnv->width = width;
  pEnv->height = height;
  if (pEnv->width <= 0 || pEnv->height <= 0) return;
  VxlTransform *pProjection = VxlTransformProjection(pCanvas);
  if (pProjection == nullptr) return;
  for (int i = 0; i < 16; i++) pEnv->m[i] = pProjection->m[i];
  VxlTransformDelete(pProjection);
  double aInv[16];
  if (!invert4(pEnv->m, aInv)) return;
  double xd = 2.0 * x / pEnv->width - 1.0, yd = 2.0 * y / pEnv->height - 1.0;
  if (!unproject(aInv, xd, yd, -1.0, pEnv->aNear) || !unproject(aInv, xd, yd, 1.0, pEnv->aFar)) {
    return;
  }
  pEnv->hasProjection = 1;
}

/* The hits of one pick: every one, or only the best so far. */
struct PickRun {
  int isAll;
  int nHit;
  int nHitAlloc;
  VxlPickHit *aHit; /* with isAll */
  VxlPickHit best;  /* without: valid when nHit > 0 */
};

/*
 * isAbove --
 *   Whether hit a shows in front of hit b: overlay hits before 3-D ones; among overlay hits
 *   the higher layer, then the item higher on the display list (drawn later); among 3-D
 *   hits the smaller depth, then the item lower on the display list (drawn first).
 */
double layerKey(double layer) {
  return layer == layer ? layer : -HUGE_VAL; /* a layer that is no number lies lowest */
}

bool isAbove(const VxlPickHit &a, const VxlPickHit &b) {
  if (a.isOverlay != b.isOverlay) return a.isOverlay > b.isOverlay;
  if (a.isOverlay) {
    double la = layerKey(a.layer), lb = layerKey(b.layer);
    if (la != lb) return la > lb;
    return a.iOrder < b.iOrder;
  }
  if (a.depth != b.depth) return a.depth < b.depth;
  return a.iOrder < b.iOrder;
}

void addHit(PickRun *pRun, const VxlPickHit &hit) {
  if (!pRun->isAll) {
    if (pRun->nHit == 0 || isAbove(hit, pRun->best)) pRun->best = hit;
    pRun->nHit = 1;
    return;
  }
  if (pRun->nHit == pRun->nHitAlloc) {
    pRun->nHitAlloc = pRun->nHitAlloc * 2 + 8;
    pRun->aHit = static_cast<VxlPickHit *>(
        VxlRealloc(pRun->aHit, pRun->nHitAlloc * static_cast<int>(sizeof(VxlPickHit))));
  }
  pRun->aHit[pRun->nHit++] = hit;
}

/* Tests one item against the pick and records its hit. */
void pickItem(const VxlPickEnv *pEnv, VxlItem *pItem, int isOverlay, int iOrder, PickRun *pRun) {
  if (VxlItemInert(pItem) || pItem->pType->xPick == nullptr) return;
  VxlPickHit hit;
  memset(&hit, 0, sizeof(hit));
  hit.pItem = pItem;
  hit.isOverlay = isOverlay;
  hit.iOrder = iOrder;
  if (pItem->pType->xPick(pItem, pEnv, &hit)) addHit(pRun, hit);
}

/*
 * pickRun --
 *   Tests every item that is drawn against the window point (x, y). A point outside the
 *   window hits nothing.
 */
void pickRun(VxlWidget *pCanvas, double x, double y, PickRun *pRun) {
  VxlPickEnv env;
  pickEnv(pCanvas, x, y, &env);
  if (!(x >= 0.0 && y >= 0.0 && x < env.width && y < env.height)) return;
  int iOrder = 0;
  for (VxlOverlay *p = pCanvas->pOverlay; p != nullptr; p = p->pNext) {
    pickItem(&env, p->pItem, 1, iOrder++, pRun);
  }
  if (!env.hasProjection) return;
  iOrder = 0;
  for (VxlItem *pItem = pCanvas->pBottom; pItem != nullptr; pItem = pItem->pAbove) {
    if (!VxlItemIsOverlay(pItem)) pickItem(&env, pItem, 0, iOrder++, pRun);
  }
}

/* One hit as the dictionary the pick subcommand returns. */
Tcl_Obj *hitDict(const VxlPickHit &hit) {
  Tcl_Obj *pDict = Tcl_NewDictObj();
  Tcl_DictObjPut(nullptr, pDict, Tcl_NewStringObj("id", -1), Tcl_NewIntObj(hit.pItem->iId));
  Tcl_DictObjPut(nullptr, pDict, Tcl_NewStringObj("part", -1), Tcl_NewIntObj(hit.iPart));
  Tcl_DictObjPut(nullptr, pDict, Tcl_NewStringObj("depth", -1), Tcl_NewDoubleObj(hit.depth));
  Tcl_Obj *pPoint = Tcl_NewObj();
  if (!hit.isOverlay) {
    for (int i = 0; i < 3; i++) {
      Tcl_ListObjAppendElement(nullptr, pPoint, Tcl_NewDoubleObj(hit.aPoint[i]));
    }
  }
  Tcl_DictObjPut(nullptr, pDict, Tcl_NewStringObj("point", -1), pPoint);
  if (hit.pItem->pType->xPickInfo != nullptr) hit.pItem->pType->xPickInfo(hit.pItem, &hit, pDict);
  return pDict;
}

} /* namespace */

/* ---------------------------------------------------------------------------------------
 * Helpers of the types' xPick operations.
 */

/* Whether clip coordinates lie between the near and the far plane (so in front of the eye). */
int VxlPickInDepth(const double aClip[4]) {
  return aClip[3] > 0.0 && aClip[2] >= -aClip[3] && aClip[2] <= aClip[3];
}

/* The window depth, 0 at the near plane and 1 at the far plane, of clip coordinates. */
double VxlPickClipDepth(const double aClip[4]) {
  double depth = (aClip[2] / aClip[3] + 1.0) * 0.5;
  return depth > 0.0 ? (depth < 1.0 ? depth : 1.0) : 0.0;
}

/*
 * VxlPickDistance2d --
 *   The distance from (x, y) to the segment from (ax, ay) to (bx, by); *pT receives the
 *   position of the nearest point along it, 0 at a and 1 at b.
 */
double VxlPickDistance2d(double x, double y, double ax, double ay, double bx, double by,
                         double *pT) {
  double dx = bx - ax, dy = by - ay;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  *pT = t;
  double ex = ax + t * dx - x, ey = ay + t * dy - y;
  return sqrt(ex * ex + ey * ey);
}

/*
 * VxlPickSegment --
 *   Whether the segment between clip coordinates aA and aB, cut to the part between the
 *   near and the far plane, passes within fReach pixels of the pick point in the window.
 *   On a hit, *pS receives the position along the segment (0 at aA, 1 at aB, in world
 *   terms) of its point nearest to the pick point on the screen, and *pDepth that point's
 *   window depth.
 */
int VxlPickSegment(const VxlPickEnv *pEnv, const double aA[4], const double aB[4], double fReach,
                   double *pS, double *pDepth) {
  double s0 = 0.0, s1 = 1.0;
  for (int sign = -1; sign <= 1; sign += 2) {
    /* Inside the near plane z >= -w, and the far plane z <= w. */
    double fa = aA[3] - sign * aA[2], fb = aB[3] - sign * aB[2];
    if (fa < 0.0 && fb < 0.0) return 0;
    if (fa < 0.0) {
      s0 = std::max(s0, fa / (fa - fb));
    } else if (fb < 0.0) {
      s1 = std::min(s1, fa / (fa - fb));
    }
  }
  if (!(s0 <= s1)) return 0;
  double c0[4], c1[4];
  for (int i = 0; i < 4; i++) {
    c0[i] = aA[i] + s0 * (aB[i] - aA[i]);
    c1[i] = aA[i] + s1 * (aB[i] - aA[i]);
  }
  if (!(c0[3] > 0.0) || !(c1[3] > 0.0)) return 0;
  double x0, y0, x1, y1, t;
  VxlPickWindow(pEnv, c0, &x0, &y0);
  VxlPickWindow(pEnv, c1, &x1, &y1);
  double dist = VxlPickDistance2d(pEnv->x, pEnv->y, x0, y0, x1, y1, &t);
  if (!(dist <= fReach)) return 0;
  /* Positions on the screen map to positions along the segment in proportion to w. */
  double sPart = t * c0[3] / ((1.0 - t) * c1[3] + t * c0[3]);
  double s = s0 + sPart * (s1 - s0);
  double c[4];
  for (int i = 0; i < 4; i++) c[i] = aA[i] + s * (aB[i] - aA[i]);
  *pS = s;
  *pDepth = VxlPickClipDepth(c);
  return 1;
}

/*
 * VxlPickFace --
 *   Whether the pick ray meets the flat face with the n corners aVertex[aIdx[0..n-1]]
 *   inside its outline (by the even-odd rule) between the near and the far plane. On a hit,
 *   aPoint receives the world point and *pDepth its window depth. A face seen edge-on, or
 *   without area, is never met.
 */
int VxlPickFace(const VxlPickEnv *pEnv, const VxlVertex *aVertex, const int *aIdx, int n,
                double aPoint[3], double *pDepth) {
  double aN[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < n; i++) {
    const VxlVertex &a = aVertex[aIdx[i]];
    const VxlVertex &b = aVertex[aIdx[(i + 1) % n]];
    aN[0] += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
    aN[1] += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
    aN[2] += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
  }
  const double *o = pEnv->aNear;
  double aD[3] = {pEnv->aFar[0] - o[0], pEnv->aFar[1] - o[1], pEnv->aFar[2] - o[2]};
  double denom = aN[0] * aD[0] + aN[1] * aD[1] + aN[2] * aD[2];
  if (!(fabs(denom) > 0.0) || !std::isfinite(denom)) return 0;
  const VxlVertex &v0 = aVertex[aIdx[0]];
  double t = (aN[0] * (v0.x - o[0]) + aN[1] * (v0.y - o[1]) + aN[2] * (v0.z - o[2])) / denom;
  if (!(t >= 0.0 && t <= 1.0)) return 0;
  double p[3] = {o[0] + t * aD[0], o[1] + t * aD[1], o[2] + t * aD[2]};

  /* The even-odd test in the plane of the two axes along which the face spreads most. */
  int iDrop = 0;
  if (fabs(aN[1]) > fabs(aN[iDrop])) iDrop = 1;
  if (fabs(aN[2]) > fabs(aN[iDrop])) iDrop = 2;
  int iu = iDrop == 0 ? 1 : 0, iv = iDrop == 2 ? 1 : 2;
  int isInside = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const VxlVertex &va = aVertex[aIdx[i]], &vb = aVertex[aIdx[j]];
    double a[3] = {va.x, va.y, va.z}, b[3] = {vb.x, vb.y, vb.z};
    if ((a[iv] > p[iv]) != (b[iv] > p[iv]) &&
        p[iu] < (b[iu] - a[iu]) * (p[iv] - a[iv]) / (b[iv] - a[iv]) + a[iu]) {
      isInside = !isInside;
    }
  }
  if (!isInside) return 0;
  for (int i = 0; i < 3; i++) aPoint[i] = p[i];
  VxlVertex v = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
  double aClip[4];
  VxlPickClip(pEnv, v, aClip);
  *pDepth = aClip[3] > 0.0 ? VxlPickClipDepth(aClip) : 0.0;
  return 1;
}

/* Whether (x, y) lies inside the polygon of the n window points aV (x and y used), by the
 * even-odd rule. */
int VxlPickInside2d(double x, double y, const VxlVertex *aV, int n) {
  int isInside = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const VxlVertex &a = aV[i], &b = aV[j];
    if ((a.y > y) != (b.y > y) &&
        x < (b.x - a.x) * (y - a.y) / (static_cast<double>(b.y) - a.y) + a.x) {
      isInside = !isInside;
    }
  }
  return isInside;
}

/* ---------------------------------------------------------------------------------------
 * Picks.
 */

/* The item shown nearest the eye under window point (x, y), or none (0). */
int VxlPickNearest(VxlWidget *pCanvas, double x, double y, VxlPickHit *pHit) {
  PickRun run;
  memset(&run, 0, sizeof(run));
  pickRun(pCanvas, x, y, &run);
  if (run.nHit == 0) return 0;
  *pHit = run.best;
  return 1;
}

/*
 * VxlPickAll --
 *   Every item under window point (x, y), nearest first, one hit each. Returns their
 *   number; *paHit receives an array from VxlAlloc (null for none), which the caller
 *   releases.
 */
int VxlPickAll(VxlWidget *pCanvas, double x, double y, VxlPickHit **paHit) {
  PickRun run;
  memset(&run, 0, sizeof(run));
  run.isAll = 1;
  pickRun(pCanvas, x, y, &run);
  std::sort(run.aHit, run.aHit + run.nHit, isAbove);
  *paHit = run.aHit;
  return run.nHit;
}

/*
 * VxlWidgetPick --
 *   pathName pick x y ?-all?
 *   The item nearest the eye under the window point as a dictionary of id, part, depth and
 *   point, or empty; with -all a list of such dictionaries for every item under it,
 *   nearest first.
 */
int VxlWidgetPick(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 4 && objc != 5) {
    Tcl_WrongNumArgs(interp, 2, objv, "x y ?-all?");
    return TCL_ERROR;
  }
  double x, y;
  if (Tcl_GetDoubleFromObj(interp, objv[2], &x) != TCL_OK ||
      Tcl_GetDoubleFromObj(interp, objv[3], &y) != TCL_OK) {
    return TCL_ERROR;
  }
  /* The option is spelt out in full, as find's are. */
  static const char *const azOption[] = {"-all", nullptr};
  int iOption;
  if (objc == 5 &&
      Tcl_GetIndexFromObj(interp, objv[4], azOption, "option", TCL_EXACT, &iOption) != TCL_OK) {
    return TCL_ERROR;
  }
  if (objc == 4) {
    VxlPickHit hit;
    if (VxlPickNearest(pCanvas, x, y, &hit)) {
      Tcl_SetObjResult(interp, hitDict(hit));
    } else {
      Tcl_ResetResult(interp);
    }
    return TCL_OK;
  }
  VxlPickHit *aHit;
  int nHit = VxlPickAll(pCanvas, x, y, &aHit);
  VxlAllocGuard hits(aHit);
  Tcl_Obj *pList = Tcl_NewObj();
  for (int i = 0; i < nHit; i++) Tcl_ListObjAppendElement(nullptr, pList, hitDict(aHit[i]));
  Tcl_SetObjResult(interp, pList);
  return TCL_OK;
}
