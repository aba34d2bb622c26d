/*
 * vxloverlay.h --
 *
 *   What every overlay type draws with (vxloverlay.cpp).
 */
#ifndef VXLOVERLAY_H
#define VXLOVERLAY_H

#include "vxlbase.h"

int VxlOverlayUsesXlib(const VxlWidget *pCanvas);
XColor *VxlOverlayColor(VxlWidget *pCanvas, const VxlColor &color);
void VxlLoadOverlayProjection(VxlWidget *pCanvas, double scale);
void VxlUnloadOverlayProjection();
/* The one-pixel lines of a wide 2dline's segment that can reach a width x height picture;
 * vxlOverlayDrawsWholeBand set draws them all instead, the reference for the tests. */
void VxlOverlayVisibleBand(const VxlVertex &a, const VxlVertex &b, int isAlongX, int width,
                           int height, int *pLo, int *pHi);
extern int vxlOverlayDrawsWholeBand;

#endif /* VXLOVERLAY_H */
