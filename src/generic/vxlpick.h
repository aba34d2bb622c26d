/*
 * vxlpick.h --
 *
 *   Picking by geometry and the pick subcommand. The types' xPick operations test their items
 *   against the window point, its tolerance and the pick ray, and report the hit.
 */
#ifndef VXLPICK_H
#define VXLPICK_H

#include "vxlbase.h"

struct VxlPickEnv {
  VxlWidget *pCanvas;
  double x, y;              /* the window point, pixels from the top-left corner */
  double closeenough;       /* -closeenough in pixels, never negative */
  double width, height;     /* the picture's size (VxlPictureSize) */
  int hasProjection;        /* 0 when the camera gives no projection: no 3-D item is hit */
  double m[16];             /* world to device coordinates, row by row */
  double aNear[3], aFar[3]; /* the world points under (x, y) on the near and far planes */
};

struct VxlPickHit {
  VxlItem *pItem;
  int iPart;        /* face, segment, point or list index; 0 for text */
  double depth;     /* window depth of the hit, 0 (near plane) to 1; 0 for overlay items */
  double aPoint[3]; /* world point of the hit on a 3-D item */
  double layer;     /* an overlay item's -layer */
  int isOverlay;
  int iOrder; /* the item's rank: an overlay item's from the top of the display list, a
               * 3-D item's from its bottom; the smaller shows on a tie */
};

/* The clip coordinates (x, y, z, w) of a world point: device coordinates times w. */
inline void VxlPickClip(const VxlPickEnv *pEnv, const VxlVertex &v, double aClip[4]) {
  const double *m = pEnv->m;
  for (int r = 0; r < 4; r++) {
    aClip[r] = m[4 * r] * v.x + m[4 * r + 1] * v.y + m[4 * r + 2] * v.z + m[4 * r + 3];
  }
}

/* The window position (pixels from the top-left) of clip coordinates with w > 0. */
inline void VxlPickWindow(const VxlPickEnv *pEnv, const double aClip[4], double *pX, double *pY) {
  double f = 0.5 / aClip[3];
  *pX = (aClip[0] * f + 0.5) * pEnv->width;
  *pY = (aClip[1] * f + 0.5) * pEnv->height;
}

int VxlPickInDepth(const double aClip[4]);
double VxlPickClipDepth(const double aClip[4]);
double VxlPickDistance2d(double x, double y, double ax, double ay, double bx, double by,
                         double *pT);
int VxlPickSegment(const VxlPickEnv *pEnv, const double aA[4], const double aB[4], double fReach,
                   double *pS, double *pDepth);
int VxlPickFace(const VxlPickEnv *pEnv, const VxlVertex *aVertex, const int *aIdx, int n,
                double aPoint[3], double *pDepth);
int VxlPickInside2d(double x, double y, const VxlVertex *aV, int n);
int VxlPickNearest(VxlWidget *pCanvas, double x, double y, VxlPickHit *pHit);
int VxlPickAll(VxlWidget *pCanvas, double x, double y, VxlPickHit **paHit);
Tcl_ObjCmdProc VxlWidgetPick;

#endif /* VXLPICK_H */
