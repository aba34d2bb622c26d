/*
 * vxlcamera.h --
 *
 *   Camera moves and bounding spheres.
 */
#ifndef VXLCAMERA_H
#define VXLCAMERA_H

#include "vxlbase.h"

int VxlBoundingSphere(VxlWidget *pCanvas, Tcl_Obj *pSearch, int *pIsFound, float *pRadius,
                      float *pX, float *pY, float *pZ);
int VxlCameraTransform(VxlWidget *pCanvas, const VxlTransform *pTransform);

#endif /* VXLCAMERA_H */
