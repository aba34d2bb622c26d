/*
 * vxltransform.h --
 *
 *   Vectors, transforms, projections, the transform language and ::voxlane::transform.
 */
#ifndef VXLTRANSFORM_H
#define VXLTRANSFORM_H

#include "vxlbase.h"

/*
 * A 4x4 transform of sixteen floats stored row by row, acting on column vectors
 * (x, y, z, 1): the translation stands in entries 3, 7 and 11. Transforms handed between
 * modules are blocks from VxlTransformNew, released with VxlTransformDelete.
 */
struct VxlTransform {
  float m[16];
};

void VxlCross(float x1, float y1, float z1, float x2, float y2, float z2, float *pX, float *pY,
              float *pZ);
float VxlDot(float x1, float y1, float z1, float x2, float y2, float z2);
float VxlMagnitude(float x, float y, float z);
void VxlNormalize(float *pX, float *pY, float *pZ, float *pLength);
VxlTransform *VxlTransformNew();
void VxlTransformDelete(VxlTransform *pTransform);
void VxlTransformApply(const VxlTransform *pTransform, VxlVertex *pVertex);
void VxlTransformToMatrix(const VxlTransform *pTransform, double aMatrix[16]);
int VxlTransformIsFinite(const VxlTransform *pTransform);
int VxlVertexIsFinite(const VxlVertex *pVertex);

/* Matrix builders of the transform compiler and the projections: each overwrites all
 * sixteen entries of pOut; transformCombine's output must not alias an input. */
void transformMove(VxlTransform *pOut, double dx, double dy, double dz);
void transformScale(VxlTransform *pOut, double sx, double sy, double sz);
void transformCombine(const VxlTransform *pM1, const VxlTransform *pM2, VxlTransform *pOut);

VxlTransform *VxlTransformProjection(VxlWidget *pCanvas);
VxlTransform *VxlTransformCameraProjection(VxlWidget *pCanvas);
VxlTransform *VxlTransformOverview(VxlWidget *pCanvas);

/*
 * VxlProjectToWindow --
 *   The window position (fractional pixels from the top-left) of the world point (x, y, z)
 *   under a projection from VxlTransformProjection, for a window of width x height pixels.
 *   The type of the coordinates sets the precision: the items' float vertices project in
 *   float, as the drawing does; the double numbers that a script gives project in double.
 */
template <typename Real>
inline void VxlProjectToWindow(const VxlTransform *pProjection, Real x, Real y, Real z,
                               double width, double height, double *pX, double *pY) {
  const float *m = pProjection->m;
  Real w = m[12] * x + m[13] * y + m[14] * z + m[15];
  Real xd = (m[0] * x + m[1] * y + m[2] * z + m[3]) / w;
  Real yd = (m[4] * x + m[5] * y + m[6] * z + m[7]) / w;
  *pX = (xd + 1.0) * 0.5 * width;
  *pY = (yd + 1.0) * 0.5 * height;
}

VxlTransform *VxlTransformCompile(Tcl_Interp *interp, VxlWidget *pCanvas, Tcl_Obj *pScript);
Tcl_ObjCmdProc VxlTransformCommand;

#endif /* VXLTRANSFORM_H */
