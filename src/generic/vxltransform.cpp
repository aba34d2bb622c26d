/*
 * vxltransform.cpp --
 *
 *   Vector arithmetic on loose float triples, the 4x4 transform type with its builders,
 *   composition and application, the conversion into OpenGL's matrix layout, and the two
 *   projections of a widget: world to device coordinates through the camera, and overlay
 *   pixels to device coordinates. Device coordinates run from -1 to +1 left to right and
 *   top to bottom (y grows downwards); the y row is negated only when a matrix is handed
 *   to OpenGL. All arithmetic is single precision unless stated otherwise.
 */
#include "vxlint.h"

#include <cmath>
#include <cstring>

/* ---------------------------------------------------------------------------------------
 * Vectors.
 */

/* The cross product of (x1, y1, z1) with (x2, y2, z2), written through the pointers. */
void VxlCross(float x1, float y1, float z1, float x2, float y2, float z2, float *pX, float *pY,
              float *pZ) {
  *pX = y1 * z2 - z1 * y2;
  *pY = z1 * x2 - x1 * z2;
  *pZ = x1 * y2 - y1 * x2;
}

float VxlDot(float x1, float y1, float z1, float x2, float y2, float z2) {
  return x1 * x2 + y1 * y2 + z1 * z2;
}

float VxlMagnitude(float x, float y, float z) {
  return sqrtf(x * x + y * y + z * z);
}

/*
 * VxlNormalize --
 *   Scales the vector to length 1 in place and stores its former length through pLength
 *   when that is not null. A zero vector becomes non-finite, with length 0.
 */
void VxlNormalize(float *pX, float *pY, float *pZ, float *pLength) {
  float length = VxlMagnitude(*pX, *pY, *pZ);
  float inverse = 1.0f / length;
  *pX *= inverse;
  *pY *= inverse;
  *pZ *= inverse;
  if (pLength != nullptr) *pLength = length;
}

/* ---------------------------------------------------------------------------------------
 * Transforms.
 */

/* A new transform block, not initialised; released with VxlTransformDelete. */
VxlTransform *VxlTransformNew() {
  return static_cast<VxlTransform *>(VxlAlloc(sizeof(VxlTransform)));
}

void VxlTransformDelete(VxlTransform *pTransform) {
  if (pTransform != nullptr) VxlFree(pTransform);
}

/* Makes pOut a move by (dx, dy, dz). */
void transformMove(VxlTransform *pOut, double dx, double dy, double dz) {
  static const float aIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  memcpy(pOut->m, aIdentity, sizeof(aIdentity));
  pOut->m[3] = static_cast<float>(dx);
  pOut->m[7] = static_cast<float>(dy);
  pOut->m[11] = static_cast<float>(dz);
}

/* Makes pOut a scale by (sx, sy, sz) about the origin. */
void transformScale(VxlTransform *pOut, double sx, double sy, double sz) {
  memset(pOut->m, 0, sizeof(pOut->m));
  pOut->m[0] = static_cast<float>(sx);
  pOut->m[5] = static_cast<float>(sy);
  pOut->m[10] = static_cast<float>(sz);
  pOut->m[15] = 1.0f;
}

/*
 * transformCombine --
 *   pOut = pM2 * pM1: the transform that applies pM1 first and pM2 second. The output must
 *   be distinct storage from both inputs.
 */
void transformCombine(const VxlTransform *pM1, const VxlTransform *pM2, VxlTransform *pOut) {
  assert(pM1!=pOut && pM2!=pOut);
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) {
      float sum = 0.0f;
      for (int k = 0; k < 4; k++) sum += pM2->m[4 * r + k] * pM1->m[4 * k + c];
      pOut->m[4 * r + c] = sum;
    }
  }
}

/*
 * VxlTransformApply --
 *   Transforms the vertex in place, with the division by w (the perspective division for a
 *   projection; w is 1 for an affine transform).
 */
void VxlTransformApply(const VxlTransform *pTransform, VxlVertex *pVertex) {
  const float *m = pTransform->m;
  float x = pVertex->x, y = pVertex->y, z = pVertex->z;
  float xt = m[0] * x + m[1] * y + m[2] * z + m[3];
  float yt = m[4] * x + m[5] * y + m[6] * z + m[7];
  float zt = m[8] * x + m[9] * y + m[10] * z + m[11];
  float w = m[12] * x + m[13] * y + m[14] * z + m[15];
  pVertex->x = xt / w;
  pVertex->y = yt / w;
  pVertex->z = zt / w;
}

/*
 * VxlTransformToMatrix --
 *   Fills aMatrix with the column-major layout that glMultMatrixd takes, with the y row
 *   negated: the package's device y grows downwards, OpenGL's upwards.
 */
void VxlTransformToMatrix(const VxlTransform *pTransform, double aMatrix[16]) {
  for (int c = 0; c < 4; c++) {
    for (int r = 0; r < 4; r++) {
      double v = pTransform->m[4 * r + c];
      aMatrix[4 * c + r] = (r == 1) ? -v : v;
    }
  }
}

/* ---------------------------------------------------------------------------------------
 * Projections.
 */

namespace {

/*
 * transformSelect --
 *   While a viewport search draws, stretches the pick rectangle over the whole device
 *   square, so that selection mode reports exactly what is drawn inside it.
 */
void transformSelect(const VxlWidget *pCanvas, VxlTransform *pM) {
  if (!pCanvas->isPicking) return;
  float x1 = pCanvas->pickX1, y1 = pCanvas->pickY1;
  float x2 = pCanvas->pickX2, y2 = pCanvas->pickY2;
  VxlTransform tr, s, scratch;
  transformMove(&tr, -static_cast<double>((x1 + x2) * 0.5f),
                -static_cast<double>((y1 + y2) * 0.5f), 0.0);
  transformScale(&s, 1.0 / static_cast<double>((x2 - x1) * 0.5f),
                 1.0 / static_cast<double>((y2 - y1) * 0.5f), 1.0);
  transformCombine(pM, &tr, &scratch);
  transformCombine(&scratch, &s, pM);
}

} /* namespace */

/*
 * VxlTransformProjection --
 *   The camera's world-to-device projection for the window's current size: a perspective
 *   frustum whose near and far planes lie at 1/30 and 30 times the eye-to-centre distance,
 *   after the viewing rotation and the move of the eye to the origin. Null when the window
 *   has width 0; otherwise the caller releases it with VxlTransformDelete.
 */
VxlTransform *VxlTransformProjection(VxlWidget *pCanvas) {
  int width = Tk_Width(pCanvas->tkwin);
  int height = Tk_Height(pCanvas->tkwin);
  if (width == 0) return nullptr;
  const VxlWidgetOptions &o = pCanvas->options;
  const VxlVertex &eye = *o.cameralocation;
  const VxlVertex &centre = *o.cameracenter;
  const VxlVertex &up = *o.cameraup;

  float aspect = static_cast<float>(static_cast<double>(width) / static_cast<double>(height));
  float dist = VxlMagnitude(centre.x - eye.x, centre.y - eye.y, centre.z - eye.z);
  float fNear = dist / 30.0f;
  float fFar = dist * 30.0f;
  float top = static_cast<float>(tan(M_PI * o.visibleangle / 360.0) * fNear);
  float bottom = -top;
  float right = aspect * top;
  float left = -top * aspect;

  VxlTransform p;
  memset(p.m, 0, sizeof(p.m));
  /* The divisions are done in double on the single-precision operands. */
  auto divide = [](float num, float den) {
    return static_cast<float>(static_cast<double>(num) / static_cast<double>(den));
  };
  p.m[0] = divide(2.0f * fNear, right - left);
  p.m[2] = (right + left) / (right - left);
  p.m[5] = divide(-2.0f * fNear, top - bottom);
  p.m[6] = (top + bottom) / (top - bottom);
  p.m[10] = divide(-(fFar + fNear), fFar - fNear);
  p.m[11] = divide(-2.0f * fFar * fNear, fFar - fNear);
  p.m[14] = -1.0f;

  float fx = centre.x - eye.x, fy = centre.y - eye.y, fz = centre.z - eye.z;
  VxlNormalize(&fx, &fy, &fz, nullptr);
  float sx, sy, sz;
  VxlCross(fx, fy, fz, up.x, up.y, up.z, &sx, &sy, &sz);
  VxlNormalize(&sx, &sy, &sz, nullptr);
  float ux, uy, uz;
  VxlCross(sx, sy, sz, fx, fy, fz, &ux, &uy, &uz);
  VxlTransform r = {{sx, sy, sz, 0, ux, uy, uz, 0, -fx, -fy, -fz, 0, 0, 0, 0, 1}};

  VxlTransform t, scratch;
  transformMove(&t, -eye.x, -eye.y, -eye.z);
  VxlTransform *pResult = VxlTransformNew();
  transformCombine(&t, &r, &scratch);
  transformCombine(&scratch, &p, pResult);
  transformSelect(pCanvas, pResult);
  return pResult;
}

/*
 * VxlTransformOverview --
 *   Maps overlay coordinates (window pixels from the top-left corner, y downwards) to device
 *   coordinates, scaled to the configured -width and -height. The caller releases it.
 */
VxlTransform *VxlTransformOverview(VxlWidget *pCanvas) {
  float wc = static_cast<float>(pCanvas->options.width);
  float hc = static_cast<float>(pCanvas->options.height);
  VxlTransform *pResult = VxlTransformNew();
  memset(pResult->m, 0, sizeof(pResult->m));
  pResult->m[0] = 2.0f / wc;
  pResult->m[3] = -1.0f;
  pResult->m[5] = 2.0f / hc;
  pResult->m[7] = -1.0f;
  pResult->m[10] = -1.0f;
  pResult->m[15] = 1.0f;
  transformSelect(pCanvas, pResult);
  return pResult;
}
