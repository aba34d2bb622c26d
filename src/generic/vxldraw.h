/*
 * vxldraw.h --
 *
 *   The idle redraw, the scene pass with the record of one pass and the size of the picture
 *   it draws, and the saveunder pixmap.
 */
#ifndef VXLDRAW_H
#define VXLDRAW_H

#include "vxlbase.h"

struct VxlPassFonts;

/*
 * The record of one scene pass (VxlDrawScene): what kind of picture the pass draws and how
 * far it has got, which drawing, the item types' draw code and the projections read. It
 * lives on the stack of the call that draws. A viewport search's selection render and an
 * off-screen snapshot make their own, fill in their part and open it (VxlCallScope on the
 * widget's pPass) around the pass; VxlDrawScene opens a plain on-screen one when none is
 * open. The widget's pPass points at it only while it is open and is null otherwise. The
 * draw code reaches it through that pointer rather than an argument, because it is read
 * beneath the item types' xDraw slots and every projection (VxlTransformProjection), whose
 * signatures would all have to carry it.
 */
struct VxlDrawPass {
  /* A viewport search's selection render, which draws no pixel: */
  int isPicking;
  float pickX1, pickY1, pickX2, pickY2; /* the pick rectangle, in device coordinates */
  VxlTransform *pPickProjection;        /* the projection narrowed to the pick rectangle, for
                                         * skipping items wholly outside it; null: draw them all */
  /* An off-screen snapshot: */
  int offscreenWidth;       /* the size of its picture, */
  int offscreenHeight;      /* 0 for a pass on screen, */
  VxlOffscreen *pOffscreen; /* and the picture, null on screen */
  double scale;             /* drawn as a figure: picture pixels to a window pixel of the
                             * overlay, of line widths and point sizes, and of text sizes,
                             * about the picture's top-left corner; 0 draws as on screen */
  /* A vector export, an off-screen pass whose primitives gl2ps captures (vxlexport.cpp): */
  struct VxlVector *pVector; /* its record, null in every other pass */
  /* What the pass keeps as it draws: */
  VxlItem *pDrawNext;             /* while the 3-D items draw: the next one (an item may
                                   * draw the ones after it as well and move this on) */
  int iCallback;                  /* while deferred requests run: the next one to run (a
                                   * request may draw the ones after it and move this on) */
  const unsigned char *aCullCode; /* in a culled selection render, the outcodes of the
                                   * drawing item's vertices; null: draw every primitive */
  float *aSceneDepth;   /* during the overlay: the depth buffer as occluding labels read it
                         * (rows from the bottom up), null until one does */
  VxlPassFonts *pFonts; /* during the overlay of a figure: the texts' fonts at its scale, made
                         * as the texts need them (vxlfontscale.cpp), null until one does */
};

/* Whether a pass is open and is a viewport search's selection render. */
inline int VxlPassPicking(const VxlDrawPass *pPass) {
  return pPass != nullptr && pPass->isPicking;
}

/* Whether a pass is open and draws an off-screen snapshot. */
inline int VxlPassOffscreen(const VxlDrawPass *pPass) {
  return pPass != nullptr && pPass->offscreenWidth > 0;
}

/* The open pass's figure scale (VxlDrawPass.scale): 1 when no pass is open or it draws as
 * on screen. */
inline double VxlPassScale(const VxlDrawPass *pPass) {
  return pPass != nullptr && pPass->scale > 0.0 ? pPass->scale : 1.0;
}

/* A line width or point size in window pixels as the open pass draws it. */
inline float VxlPassWidth(const VxlDrawPass *pPass, float width) {
  double scale = VxlPassScale(pPass);
  return scale == 1.0 ? width : static_cast<float>(width * scale);
}

/* Whether a pass is open and is captured by a vector export. */
inline int VxlPassVector(const VxlDrawPass *pPass) {
  return pPass != nullptr && pPass->pVector != nullptr;
}

void VxlPictureSize(const VxlWidget *pCanvas, int *pWidth, int *pHeight);
int VxlPicturePlaceOf(VxlWidget *pCanvas, const VxlVertex &v, float *pX, float *pY, float *pDepth);

void VxlDrawWhenIdle(VxlWidget *pCanvas, int eState);
void VxlDrawIdleProc(ClientData clientData);
void VxlDrawServe(VxlWidget *pCanvas);
void VxlDrawScene(VxlWidget *pCanvas, unsigned char *aReadback);
void VxlDrawNow(VxlWidget *pCanvas);
void VxlDrawCancel(VxlWidget *pCanvas);
void VxlDrawCamera(VxlWidget *pCanvas);

#endif /* VXLDRAW_H */
