/*
 * vxlcull.cpp --
 *
 *   Culling for the selection render of a viewport search. OpenGL's selection mode reports
 *   an item when any of its primitives keeps something after clipping against the pick
 *   volume, so a primitive whose vertices all lie beyond one and the same plane of that
 *   volume can never be reported, nor an item whose bounding sphere lies wholly beyond one
 *   plane. The widget keeps the bounding spheres of its draw list's 3-D items in one array
 *   in draw order (computed at the first search after the draw list was rebuilt or a
 *   vertex moved, so a search reads no item record but the candidates'); a search tests
 *   them against the six planes, with a margin that covers rounding, and draws only the
 *   candidates, each with the outcodes of its vertices, by which its type leaves out the
 *   primitives that are wholly outside one plane. Selection mode still decides every hit,
 *   and the hits come in the same order as from the full render.
 *
 *   The full render stays reachable: with REFERENCE_SELECT set in vxlReferencePaths every
 *   item is drawn whole, as it would be without culling.
 */
#include "vxlbase.h"
#include "vxlcull.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxlref.h"
#include "vxltransform.h"
#include "vxlres.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

/* One 3-D item of the draw list and the sphere around its vertices (r infinite when a
 * vertex is not finite: the item is then always a candidate). */
struct VxlCullSphere {
  float x, y, z, r;
  VxlItem *pItem;
};

namespace {

/* Relative margins: a plane or clip test calls something outside only when it is outside
 * by more than this share of the magnitudes involved, far above float rounding. */
constexpr float SPHERE_MARGIN = 1e-4f;
constexpr float CODE_MARGIN = 1e-5f;

int isDrawn3d(const VxlItem *pItem) {
  return pItem->pType->xDraw != nullptr && pItem->pType->xOverlay == nullptr;
}

/* The sphere around the item's bounding points (VxlItemBound): centred on the middle of their box,
 * reaching the farthest of them. */
void itemSphere(VxlItem *pItem, VxlCullSphere *pSphere) {
  pSphere->pItem = pItem;
  const VxlVertex *aV;
  int n = VxlItemBound(pItem, &aV);
  if (n <= 0) {
    pSphere->x = pSphere->y = pSphere->z = 0.0f;
    pSphere->r = -1.0f; /* nothing to draw: never a candidate */
    return;
  }
  double aMin[3] = {aV[0].x, aV[0].y, aV[0].z}, aMax[3] = {aV[0].x, aV[0].y, aV[0].z};
  int isFinite = 1;
  for (int i = 0; i < n; i++) {
    const double v[3] = {aV[i].x, aV[i].y, aV[i].z};
    for (int k = 0; k < 3; k++) {
      if (!std::isfinite(v[k])) isFinite = 0;
      if (v[k] < aMin[k]) aMin[k] = v[k];
      if (v[k] > aMax[k]) aMax[k] = v[k];
    }
  }
  if (!isFinite) {
    pSphere->x = pSphere->y = pSphere->z = 0.0f;
    pSphere->r = INFINITY;
    return;
  }
  double c[3] = {(aMin[0] + aMax[0]) * 0.5, (aMin[1] + aMax[1]) * 0.5, (aMin[2] + aMax[2]) * 0.5};
  double r2 = 0.0;
  for (int i = 0; i < n; i++) {
    double dx = aV[i].x - c[0], dy = aV[i].y - c[1], dz = aV[i].z - c[2];
    double d2 = dx * dx + dy * dy + dz * dz;
    if (d2 > r2) r2 = d2;
  }
  pSphere->x = static_cast<float>(c[0]);
  pSphere->y = static_cast<float>(c[1]);
  pSphere->z = static_cast<float>(c[2]);
  /* Rounded up a little, so the float sphere still holds every vertex. */
  pSphere->r = static_cast<float>(std::sqrt(r2) * (1.0 + 1e-6) + 1e-30);
  if (!std::isfinite(pSphere->r)) pSphere->r = INFINITY;
}

/* Computes the spheres of the draw list's 3-D items, which VxlCullInvalidate has made
 * room for. */
void rebuildSpheres(VxlWidget *pCanvas) {
  int i = 0;
  for (VxlItem *p = pCanvas->pDrawList; p != nullptr; p = p->pNextDraw) {
    if (!isDrawn3d(p)) continue;
    assert(i < pCanvas->nSphereAlloc);
    itemSphere(p, &pCanvas->aSphere[i++]);
  }
  pCanvas->nSphere = i;
  pCanvas->isSphereValid = 1;
}

/* A plane a x + b y + c z + d >= 0 of the pick volume, (a, b, c) of unit length, and the
 * share of the margin that its d brings. */
struct PickPlane {
  float a, b, c, d, margin;
};

/*
 * pickPlanes --
 *   The six planes of the volume that the projection m maps onto the clip cube: w + x,
 *   w - x, w + y, w - y, w + z and w - z non-negative. Returns 0 when a plane has no
 *   direction or is not finite (then nothing is culled).
 */
int pickPlanes(const float *m, PickPlane *aPlane) {
  for (int i = 0; i < 6; i++) {
    int r = i / 2;
    double s = (i % 2) ? -1.0 : 1.0;
    double a = m[12] + s * m[4 * r], b = m[13] + s * m[4 * r + 1];
    double c = m[14] + s * m[4 * r + 2], d = m[15] + s * m[4 * r + 3];
    double len = std::sqrt(a * a + b * b + c * c);
    if (!(len > 0.0) || !std::isfinite(len) || !std::isfinite(d)) return 0;
    aPlane[i].a = static_cast<float>(a / len);
    aPlane[i].b = static_cast<float>(b / len);
    aPlane[i].c = static_cast<float>(c / len);
    aPlane[i].d = static_cast<float>(d / len);
    aPlane[i].margin = SPHERE_MARGIN * std::fabs(aPlane[i].d);
  }
  return 1;
}

/*
 * isSphereOutside --
 *   Whether the sphere lies wholly beyond one of the planes, by more than the margin: a
 *   share of the magnitudes in the plane's equation, which bounds its rounding (the unit
 *   normal's terms are at most the centre's coordinates).
 */
inline int isSphereOutside(const PickPlane *aPlane, const VxlCullSphere &s) {
  if (!(s.r >= 0.0f)) return 1;
  if (s.r == INFINITY) return 0;
  float reach = -(s.r + SPHERE_MARGIN * (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z) + s.r));
  for (int i = 0; i < 6; i++) {
    const PickPlane &p = aPlane[i];
    if (p.a * s.x + p.b * s.y + p.c * s.z + p.d < reach - p.margin) return 1;
  }
  return 0;
}

/*
 * computeCodes --
 *   The outcode of each of the item's vertices under the pick projection: bit 2k for
 *   beyond the lower side of clip axis k, 2k + 1 for beyond the upper side, each set only
 *   when the vertex is outside by more than the margin (scaled by the magnitudes of the
 *   projection's terms for the item's extent). A vertex whose clip coordinates are not
 *   finite gets 0. Returns the codes of all vertices ANDed together.
 */
unsigned int computeCodes(const float *m, const VxlCullSphere &s, const VxlItem *pItem,
                          unsigned char *aCode) {
  float extent = std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z) + s.r;
  float aMargin[4];
  for (int r = 0; r < 4; r++) {
    aMargin[r] =
        (std::fabs(m[4 * r]) + std::fabs(m[4 * r + 1]) + std::fabs(m[4 * r + 2])) * extent +
        std::fabs(m[4 * r + 3]);
  }
  float mx = CODE_MARGIN * (aMargin[0] + aMargin[3]);
  float my = CODE_MARGIN * (aMargin[1] + aMargin[3]);
  float mz = CODE_MARGIN * (aMargin[2] + aMargin[3]);
  unsigned int common = 0x3f;
  for (int i = 0; i < pItem->nVertex; i++) {
    const VxlVertex &v = pItem->aVertex[i];
    float x = m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3];
    float y = m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7];
    float z = m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11];
    float w = m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15];
    unsigned int code = 0;
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w)) {
      code = (x < -w - mx) | (x > w + mx) << 1 | (y < -w - my) << 2 | (y > w + my) << 3 |
             (z < -w - mz) << 4 | (z > w + mz) << 5;
    }
    aCode[i] = static_cast<unsigned char>(code);
    common &= code;
  }
  return common;
}

} /* namespace */

/*
 * VxlCullDrawItems --
 *   The scene pass of a selection render with culling: the draw list's 3-D items whose
 *   spheres reach the pick volume, each drawn with its vertices' outcodes in the pass's
 *   aCullCode.
 *   Returns 0, drawing nothing, when the full render is to be used instead: the reference
 *   switch is set, there is no pick projection, or the volume's planes are degenerate.
 */
int VxlCullDrawItems(VxlWidget *pCanvas) {
  VxlDrawPass *pPass = pCanvas->pPass;
  assert(VxlPassPicking(pPass) && pCanvas->drawListValid);
  if ((vxlReferencePaths & REFERENCE_SELECT) || pPass->pPickProjection == nullptr) return 0;
  const float *m = pPass->pPickProjection->m;
  PickPlane aPlane[6];
  if (!pickPlanes(m, aPlane)) return 0;
  if (!pCanvas->isSphereValid) rebuildSpheres(pCanvas);

  int nCodeAlloc = 0;
  VxlAllocGuard codes(nullptr);
  for (int i = 0; i < pCanvas->nSphere; i++) {
    const VxlCullSphere &s = pCanvas->aSphere[i];
    if (isSphereOutside(aPlane, s)) continue;
    VxlItem *pItem = s.pItem;
    if (VxlItemHidden(pItem)) continue;
    if (pItem->nVertex > nCodeAlloc) {
      nCodeAlloc = pItem->nVertex + 64;
      VxlFree(codes.release());
      codes.z = VxlAlloc(nCodeAlloc);
    }
    unsigned char *aCode = static_cast<unsigned char *>(codes.z);
    if (computeCodes(m, s, pItem, aCode) != 0) continue;
    pPass->aCullCode = aCode;
    glLoadName(pItem->iId);
    pItem->pType->xDraw(pCanvas, pItem);
    pPass->aCullCode = nullptr;
  }
  return 1;
}

/*
 * VxlCullInvalidate --
 *   The draw list of nItem items has just been rebuilt: the spheres are stale, and the
 *   array gets room for all of them (its 3-D items are fewer or as many; counting them
 *   would read every item once more). The room is made whenever the list is, searched or
 *   not, so the resources a widget holds do not depend on whether culling ran.
 */
void VxlCullInvalidate(VxlWidget *pCanvas, int nItem) {
  pCanvas->isSphereValid = 0;
  if (nItem > pCanvas->nSphereAlloc || pCanvas->aSphere == nullptr) {
    int nAlloc = nItem + nItem / 4 + 16;
    pCanvas->aSphere = static_cast<VxlCullSphere *>(
        VxlRealloc(pCanvas->aSphere, nAlloc * static_cast<int>(sizeof(VxlCullSphere))));
    pCanvas->nSphereAlloc = nAlloc;
  }
}

/* Releases the sphere array of a widget that goes away. */
void VxlCullFree(VxlWidget *pCanvas) {
  VxlFree(pCanvas->aSphere);
  pCanvas->aSphere = nullptr;
  pCanvas->nSphere = pCanvas->nSphereAlloc = 0;
  pCanvas->isSphereValid = 0;
}
