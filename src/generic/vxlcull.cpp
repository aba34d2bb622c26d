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

#include <algorithm>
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

} /* namespace */

/*
 * The grid of a scene's spheres over the device square of the camera's projection (the
 * pick rectangles' coordinates): each cell lists, in draw order, the spheres whose
 * projections may reach it, so that a search of a small rectangle tests the spheres of its
 * cells instead of every sphere. A sphere that reaches over many cells, lies partly behind
 * the eye or is not finite is on the list of spheres every search tests. The grid belongs
 * to one camera projection and one set of spheres; it is made at the first search that
 * finds it stale. Candidates it passes over are ones the sphere test would drop: the test
 * still decides, so culled searches find what they found without it.
 */
struct VxlCullGrid {
  float aKey[16];   /* the camera projection it was made under */
  int isValid;      /* 0 once the spheres were rebuilt */
  int *aCellStart;  /* N_CELL + 1 offsets into aCellSphere, by cell, row by row */
  int *aCellSphere; /* sphere indices, ascending within a cell */
  int nAlways;      /* spheres every search tests, ascending, at the front of aAlways */
  int *aAlways;
  unsigned int *aStamp; /* per sphere: the search that last took it, to take it once */
  unsigned int iStamp;
  int *aCandidate; /* room for a search's candidates: one entry a sphere */
};

namespace {

/* Scenes of fewer spheres are searched by testing every sphere. */
constexpr int GRID_LEAST_SPHERES = 512;
/* Cells along each side of the device square, and the most cells one sphere is listed in
 * before it goes on the list every search tests. */
constexpr int GRID_SIDE = 64;
constexpr int N_CELL = GRID_SIDE * GRID_SIDE;
constexpr int GRID_MOST_CELLS = 64;

void freeGrid(VxlCullGrid *pGrid) {
  if (pGrid == nullptr) return;
  VxlFree(pGrid->aCellStart);
  VxlFree(pGrid->aCellSphere);
  VxlFree(pGrid->aAlways);
  VxlFree(pGrid->aStamp);
  VxlFree(pGrid->aCandidate);
  VxlFree(pGrid);
}

/* The cell column or row of device coordinate v, clamped to the grid. */
int gridCell(float v) {
  float f = (v + 1.0f) * 0.5f * GRID_SIDE;
  if (!(f > 0.0f)) return 0;
  if (f >= GRID_SIDE - 1) return GRID_SIDE - 1;
  return static_cast<int>(f);
}

/*
 * sphereCells --
 *   The cells that the sphere's projection under m may reach, widened by a cell on every
 *   side for rounding: from the eight corners of the cube around the sphere (its radius
 *   grown by the sphere test's margin), whose projections hold the sphere's while all lie
 *   in front of the eye. Returns 0 when they do not (or are not finite): the sphere is then
 *   tested by every search.
 */
int sphereCells(const float *m, const VxlCullSphere &s, int *pX1, int *pY1, int *pX2, int *pY2) {
  if (!std::isfinite(s.r)) return 0;
  float r = s.r + 2.0f * SPHERE_MARGIN * (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z) + s.r);
  float xMin = INFINITY, xMax = -INFINITY, yMin = INFINITY, yMax = -INFINITY;
  for (int k = 0; k < 8; k++) {
    float x = s.x + (k & 1 ? r : -r), y = s.y + (k & 2 ? r : -r), z = s.z + (k & 4 ? r : -r);
    float w = m[12] * x + m[13] * y + m[14] * z + m[15];
    if (!(w > 0.0f) || !std::isfinite(w)) return 0;
    float dx = (m[0] * x + m[1] * y + m[2] * z + m[3]) / w;
    float dy = (m[4] * x + m[5] * y + m[6] * z + m[7]) / w;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return 0;
    xMin = std::fmin(xMin, dx);
    xMax = std::fmax(xMax, dx);
    yMin = std::fmin(yMin, dy);
    yMax = std::fmax(yMax, dy);
  }
  *pX1 = std::max(gridCell(xMin) - 1, 0);
  *pY1 = std::max(gridCell(yMin) - 1, 0);
  *pX2 = std::min(gridCell(xMax) + 1, GRID_SIDE - 1);
  *pY2 = std::min(gridCell(yMax) + 1, GRID_SIDE - 1);
  return 1;
}

/* Makes the widget's grid for its spheres under the camera projection m. */
void buildGrid(VxlWidget *pCanvas, const float *m) {
  VxlCullGrid *pGrid = pCanvas->pCullGrid;
  if (pGrid == nullptr) {
    pGrid = static_cast<VxlCullGrid *>(VxlAlloc(sizeof(VxlCullGrid)));
    memset(pGrid, 0, sizeof(VxlCullGrid));
    pCanvas->pCullGrid = pGrid;
  }
  int nSphere = pCanvas->nSphere;
  VxlFree(pGrid->aCellStart);
  VxlFree(pGrid->aCellSphere);
  VxlFree(pGrid->aAlways);
  VxlFree(pGrid->aStamp);
  VxlFree(pGrid->aCandidate);
  pGrid->aCellStart = static_cast<int *>(VxlAlloc((N_CELL + 1) * static_cast<int>(sizeof(int))));
  memset(pGrid->aCellStart, 0, (N_CELL + 1) * sizeof(int));
  /* Per sphere its cell range (x1 y1 x2 y2), or x1 -1 for the always list, -2 for none. */
  VxlAllocGuard ranges(VxlAlloc(nSphere * 4 * static_cast<int>(sizeof(int)) + 1));
  int *aRange = static_cast<int *>(ranges.z);
  int nAlways = 0;
  long long nListed = 0;
  for (int i = 0; i < nSphere; i++) {
    const VxlCullSphere &s = pCanvas->aSphere[i];
    int *p = &aRange[4 * i];
    if (!(s.r >= 0.0f)) {
      p[0] = -2; /* never a candidate */
      continue;
    }
    if (!sphereCells(m, s, &p[0], &p[1], &p[2], &p[3]) ||
        (p[2] - p[0] + 1) * (p[3] - p[1] + 1) > GRID_MOST_CELLS) {
      p[0] = -1;
      nAlways++;
      continue;
    }
    for (int y = p[1]; y <= p[3]; y++) {
      for (int x = p[0]; x <= p[2]; x++) pGrid->aCellStart[y * GRID_SIDE + x + 1]++;
    }
    nListed += (p[2] - p[0] + 1) * (p[3] - p[1] + 1);
  }
  for (int c = 0; c < N_CELL; c++) pGrid->aCellStart[c + 1] += pGrid->aCellStart[c];
  pGrid->aCellSphere =
      static_cast<int *>(VxlAlloc(static_cast<int>(nListed) * static_cast<int>(sizeof(int)) + 1));
  pGrid->aAlways = static_cast<int *>(VxlAlloc(nAlways * static_cast<int>(sizeof(int)) + 1));
  pGrid->aStamp =
      static_cast<unsigned int *>(VxlAlloc(nSphere * static_cast<int>(sizeof(int)) + 1));
  memset(pGrid->aStamp, 0, nSphere * sizeof(unsigned int));
  pGrid->iStamp = 0;
  pGrid->aCandidate = static_cast<int *>(VxlAlloc(nSphere * static_cast<int>(sizeof(int)) + 1));
  /* Filled in sphere order, so every cell's list is ascending. */
  VxlAllocGuard fill(VxlAlloc(N_CELL * static_cast<int>(sizeof(int))));
  int *aFill = static_cast<int *>(fill.z);
  memcpy(aFill, pGrid->aCellStart, N_CELL * sizeof(int));
  pGrid->nAlways = 0;
  for (int i = 0; i < nSphere; i++) {
    const int *p = &aRange[4 * i];
    if (p[0] == -2) continue;
    if (p[0] == -1) {
      pGrid->aAlways[pGrid->nAlways++] = i;
      continue;
    }
    for (int y = p[1]; y <= p[3]; y++) {
      for (int x = p[0]; x <= p[2]; x++) pGrid->aCellSphere[aFill[y * GRID_SIDE + x]++] = i;
    }
  }
  memcpy(pGrid->aKey, m, sizeof(pGrid->aKey));
  pGrid->isValid = 1;
}

/*
 * gridCandidates --
 *   The indices of the spheres that a search of the device rectangle (x1, y1)-(x2, y2) must
 *   test, ascending (the draw order), into aOut; returns their count, or -1 when the
 *   rectangle covers so many cells that testing every sphere costs less.
 */
int gridCandidates(VxlCullGrid *pGrid, int nSphere, float x1, float y1, float x2, float y2,
                   int *aOut) {
  int cx1 = std::max(gridCell(std::fmin(x1, x2)) - 1, 0);
  int cy1 = std::max(gridCell(std::fmin(y1, y2)) - 1, 0);
  int cx2 = std::min(gridCell(std::fmax(x1, x2)) + 1, GRID_SIDE - 1);
  int cy2 = std::min(gridCell(std::fmax(y1, y2)) + 1, GRID_SIDE - 1);
  if ((cx2 - cx1 + 1) * (cy2 - cy1 + 1) > GRID_MOST_CELLS) return -1;
  if (++pGrid->iStamp == 0) {
    memset(pGrid->aStamp, 0, nSphere * sizeof(unsigned int));
    pGrid->iStamp = 1;
  }
  int n = 0;
  for (int k = 0; k < pGrid->nAlways; k++) {
    int i = pGrid->aAlways[k];
    pGrid->aStamp[i] = pGrid->iStamp;
    aOut[n++] = i;
  }
  for (int y = cy1; y <= cy2; y++) {
    for (int x = cx1; x <= cx2; x++) {
      int c = y * GRID_SIDE + x;
      for (int k = pGrid->aCellStart[c]; k < pGrid->aCellStart[c + 1]; k++) {
        int i = pGrid->aCellSphere[k];
        if (pGrid->aStamp[i] == pGrid->iStamp) continue;
        pGrid->aStamp[i] = pGrid->iStamp;
        aOut[n++] = i;
      }
    }
  }
  std::sort(aOut, aOut + n);
  return n;
}

/* Computes the spheres of the draw list's 3-D items, which VxlCullInvalidate has made
 * room for. */
void rebuildSpheres(VxlWidget *pCanvas) {
  if (pCanvas->pCullGrid != nullptr) pCanvas->pCullGrid->isValid = 0;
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

  /* In a large scene, the spheres of the grid's cells under the pick rectangle, else all. */
  int nCandidate = -1;
  const int *aCandidate = nullptr;
  if (pCanvas->nSphere >= GRID_LEAST_SPHERES && !(vxlReferencePaths & REFERENCE_GRID)) {
    VxlTransform *pCamera = VxlTransformCameraProjection(pCanvas);
    if (pCamera != nullptr) {
      VxlCullGrid *pGrid = pCanvas->pCullGrid;
      if (pGrid == nullptr || !pGrid->isValid ||
          memcmp(pGrid->aKey, pCamera->m, sizeof(pGrid->aKey)) != 0) {
        buildGrid(pCanvas, pCamera->m);
      }
      VxlTransformDelete(pCamera);
      pGrid = pCanvas->pCullGrid;
      nCandidate = gridCandidates(pGrid, pCanvas->nSphere, pPass->pickX1, pPass->pickY1,
                                  pPass->pickX2, pPass->pickY2, pGrid->aCandidate);
      aCandidate = pGrid->aCandidate;
    }
  }
  int nTest = nCandidate >= 0 ? nCandidate : pCanvas->nSphere;

  int nCodeAlloc = 0;
  VxlAllocGuard codes(nullptr);
  for (int k = 0; k < nTest; k++) {
    const VxlCullSphere &s = pCanvas->aSphere[nCandidate >= 0 ? aCandidate[k] : k];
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
  if (pCanvas->pCullGrid != nullptr) pCanvas->pCullGrid->isValid = 0;
  if (nItem > pCanvas->nSphereAlloc || pCanvas->aSphere == nullptr) {
    int nAlloc = nItem + nItem / 4 + 16;
    pCanvas->aSphere = static_cast<VxlCullSphere *>(
        VxlRealloc(pCanvas->aSphere, nAlloc * static_cast<int>(sizeof(VxlCullSphere))));
    pCanvas->nSphereAlloc = nAlloc;
  }
}

/* Releases the sphere array of a widget that goes away. */
void VxlCullFree(VxlWidget *pCanvas) {
  freeGrid(pCanvas->pCullGrid);
  pCanvas->pCullGrid = nullptr;
  VxlFree(pCanvas->aSphere);
  pCanvas->aSphere = nullptr;
  pCanvas->nSphere = pCanvas->nSphereAlloc = 0;
  pCanvas->isSphereValid = 0;
}
