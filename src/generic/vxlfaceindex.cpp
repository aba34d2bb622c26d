/*
 * vxlfaceindex.cpp --
 *
 *   The faces' bounding-volume hierarchy. Each face's box holds its corners and every point
 *   of its own plane (the plane through its first corner across the normal that the pick's
 *   face test computes) that lies over the face, so that every point that test can accept
 *   lies in the box even on a face that is not flat; the boxes are widened by a margin far
 *   beyond the rounding of that test. The faces are put in the order of their centres along
 *   a Morton curve and the tree halves that order down to leaves of at most four faces, so a
 *   build is a few passes over the faces and no comparison sort.
 *
 *   A walk never leaves out a face that the full test could accept: it passes a box over only
 *   when the ray misses the box (widened again by the rounding of the ray's ends), or when
 *   every corner of the box lies in front of the eye and the box's window outline lies wholly
 *   beyond one side of the reach around the pick point, where each of the faces' corners then
 *   lies too.
 */
#include "vxlbase.h"
#include "vxlfaceindex.h"
#include "vxlpick.h"
#include "vxlref.h"
#include "vxlres.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

enum { LEAF_FACES = 4, STACK_DEPTH = 64 };

/* A node: a box and either two children (the left one right after the node) or faces. */
struct FaceNode {
  float aLo[3];
  float aHi[3];
  int iNext; /* an inner node: its right child; a leaf: its first face in aFace */
  int nFace; /* a leaf: its number of faces; 0 for an inner node */
};

double lesser(double a, double b) {
  return b < a ? b : a;
}

double greater(double a, double b) {
  return b > a ? b : a;
}

/* The vertices' box and their largest magnitude; 0 when some vertex is not finite (the boxes
 * of the faces would then hold nothing reliably). */
int vertexBox(const VxlFaceList *pList, double aLo[3], double aHi[3], double *pScale) {
  double scale = 0.0;
  for (int c = 0; c < 3; c++) {
    aLo[c] = HUGE_VAL;
    aHi[c] = -HUGE_VAL;
  }
  for (int v = 0; v < pList->nVertex; v++) {
    const VxlVertex &q = pList->aVertex[v];
    const double a[3] = {q.x, q.y, q.z};
    for (int c = 0; c < 3; c++) {
      if (!std::isfinite(a[c])) return 0;
      aLo[c] = lesser(aLo[c], a[c]);
      aHi[c] = greater(aHi[c], a[c]);
      scale = greater(scale, fabs(a[c]));
    }
  }
  *pScale = scale;
  return 1;
}

/*
 * faceBox --
 *   Writes the box of face f, widened by margin, to aBox (low corner, then high corner): its
 *   corners and, along the axis that the face test drops, the values its plane takes over
 *   the corners (the plane's values over the face lie between those).
 */
void faceBox(const VxlFaceList *pList, int f, double margin, float aBox[6]) {
  int n;
  int r0 = VxlFaceCorners(pList, f, &n);
  const int *aIdx = &pList->aIdx[r0];
  const VxlVertex *aV = pList->aVertex;
  double aLo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, aHi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  double aN[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < n; i++) {
    const VxlVertex &a = aV[aIdx[i]];
    const VxlVertex &b = aV[aIdx[i + 1 < n ? i + 1 : 0]];
    aN[0] += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
    aN[1] += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
    aN[2] += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
    const double q[3] = {a.x, a.y, a.z};
    for (int c = 0; c < 3; c++) {
      aLo[c] = lesser(aLo[c], q[c]);
      aHi[c] = greater(aHi[c], q[c]);
    }
  }
  int iDrop = 0;
  if (fabs(aN[1]) > fabs(aN[iDrop])) iDrop = 1;
  if (fabs(aN[2]) > fabs(aN[iDrop])) iDrop = 2;
  int iu = iDrop == 0 ? 1 : 0, iv = iDrop == 2 ? 1 : 2;
  if (aN[iDrop] != 0.0) {
    const VxlVertex &v0 = aV[aIdx[0]];
    const double o[3] = {v0.x, v0.y, v0.z};
    double fd = 1.0 / aN[iDrop], fu = aN[iu] * fd, fv = aN[iv] * fd;
    for (int i = 0; i < n; i++) {
      const VxlVertex &v = aV[aIdx[i]];
      const double q[3] = {v.x, v.y, v.z};
      double d = o[iDrop] - (fu * (q[iu] - o[iu]) + fv * (q[iv] - o[iv]));
      aLo[iDrop] = lesser(aLo[iDrop], d);
      aHi[iDrop] = greater(aHi[iDrop], d);
    }
  }
  for (int c = 0; c < 3; c++) {
    aBox[c] = static_cast<float>(aLo[c] - margin);
    aBox[3 + c] = static_cast<float>(aHi[c] + margin);
  }
}

/* The 30-bit Morton code of a point's three 10-bit grid positions. */
uint32_t spreadBits(uint32_t x) {
  x &= 0x3ff;
  x = (x | (x << 16)) & 0x030000ff;
  x = (x | (x << 8)) & 0x0300f00f;
  x = (x | (x << 4)) & 0x030c30c3;
  x = (x | (x << 2)) & 0x09249249;
  return x;
}

/* The Morton code of a box's centre on the grid of 1024 steps from aLo, aScale steps to a
 * unit. */
uint32_t centreCode(const float aBox[6], const double aLo[3], const double aScale[3]) {
  uint32_t code = 0;
  for (int c = 0; c < 3; c++) {
    double q = (0.5 * (static_cast<double>(aBox[c]) + aBox[3 + c]) - aLo[c]) * aScale[c];
    uint32_t iq = q > 0.0 ? (q < 1023.0 ? static_cast<uint32_t>(q) : 1023) : 0;
    code |= spreadBits(iq) << c;
  }
  return code;
}

/*
 * sortByCode --
 *   Sorts the nFace entries of aEntry, each a code in the high word and a face in the low
 *   one, by code (a stable radix sort, so equal codes keep the faces' order), using aSpare of
 *   as many entries; the sorted entries end in aEntry.
 */
void sortByCode(uint64_t *aEntry, uint64_t *aSpare, int nFace) {
  uint64_t *aFrom = aEntry, *aTo = aSpare;
  for (int shift = 32; shift < 62; shift += 10) {
    int aCount[1025];
    memset(aCount, 0, sizeof(aCount));
    for (int i = 0; i < nFace; i++) aCount[((aFrom[i] >> shift) & 0x3ff) + 1]++;
    for (int b = 0; b < 1024; b++) aCount[b + 1] += aCount[b];
    for (int i = 0; i < nFace; i++) aTo[aCount[(aFrom[i] >> shift) & 0x3ff]++] = aFrom[i];
    uint64_t *aSwap = aFrom;
    aFrom = aTo;
    aTo = aSwap;
  }
  /* Three passes leave the entries in aSpare. */
  memcpy(aEntry, aFrom, nFace * sizeof(uint64_t));
}

/* The build of one index: the nodes made so far, and the faces' boxes and order. */
struct IndexBuild {
  FaceNode *aNode;
  int nNode;
  const float *aBox;
  const int *aFace;
};

void unionBox(FaceNode *pNode, const float *aLo, const float *aHi) {
  for (int c = 0; c < 3; c++) {
    float lo = pNode->aLo[c], hi = pNode->aHi[c];
    pNode->aLo[c] = aLo[c] < lo ? aLo[c] : lo;
    pNode->aHi[c] = aHi[c] > hi ? aHi[c] : hi;
  }
}

/* Makes the subtree over the n faces from aFace[iFirst]; returns its root. */
int buildNode(IndexBuild *pBuild, int iFirst, int n) {
  int i = pBuild->nNode++;
  FaceNode *pNode = &pBuild->aNode[i];
  for (int c = 0; c < 3; c++) {
    pNode->aLo[c] = HUGE_VALF;
    pNode->aHi[c] = -HUGE_VALF;
  }
  if (n <= LEAF_FACES) {
    pNode->iNext = iFirst;
    pNode->nFace = n;
    for (int k = 0; k < n; k++) {
      const float *aBox = &pBuild->aBox[6 * pBuild->aFace[iFirst + k]];
      unionBox(pNode, aBox, aBox + 3);
    }
    return i;
  }
  int nLeft = n / 2;
  buildNode(pBuild, iFirst, nLeft);
  int iRight = buildNode(pBuild, iFirst + nLeft, n - nLeft);
  pNode->iNext = iRight;
  pNode->nFace = 0;
  unionBox(pNode, pBuild->aNode[i + 1].aLo, pBuild->aNode[i + 1].aHi);
  unionBox(pNode, pBuild->aNode[iRight].aLo, pBuild->aNode[iRight].aHi);
  return i;
}

/* Whether the ray o + t d, 0 <= t <= 1, meets the node's box widened by slack. */
int rayMeetsBox(const double o[3], const double d[3], double slack, const FaceNode *pNode) {
  double tEnter = -HUGE_VAL, tExit = HUGE_VAL;
  for (int c = 0; c < 3; c++) {
    double lo = pNode->aLo[c] - slack, hi = pNode->aHi[c] + slack;
    if (d[c] == 0.0) {
      if (o[c] < lo || o[c] > hi) return 0;
      continue;
    }
    double ta = (lo - o[c]) / d[c], tb = (hi - o[c]) / d[c];
    if (ta > tb) {
      double t = ta;
      ta = tb;
      tb = t;
    }
    tEnter = greater(tEnter, ta);
    tExit = lesser(tExit, tb);
  }
  return tEnter <= tExit && tExit >= -1e-9 && tEnter <= 1.0 + 1e-9;
}

/* Whether every corner of the node's box lies in front of the eye and its window outline
 * lies wholly left of xLo, right of xHi, above yLo or below yHi. */
int isBoxBeyond(const VxlPickEnv *pEnv, const FaceNode *pNode, double xLo, double xHi, double yLo,
                double yHi) {
  double xMin = HUGE_VAL, xMax = -HUGE_VAL, yMin = HUGE_VAL, yMax = -HUGE_VAL;
  for (int k = 0; k < 8; k++) {
    VxlVertex v;
    memset(&v, 0, sizeof(v));
    v.x = (k & 1) ? pNode->aHi[0] : pNode->aLo[0];
    v.y = (k & 2) ? pNode->aHi[1] : pNode->aLo[1];
    v.z = (k & 4) ? pNode->aHi[2] : pNode->aLo[2];
    double aClip[4], wx, wy;
    VxlPickClip(pEnv, v, aClip);
    if (!(aClip[3] > 0.0)) return 0;
    VxlPickWindow(pEnv, aClip, &wx, &wy);
    xMin = lesser(xMin, wx);
    xMax = greater(xMax, wx);
    yMin = lesser(yMin, wy);
    yMax = greater(yMax, wy);
  }
  return xMin > xHi || xMax < xLo || yMin > yHi || yMax < yLo;
}

} /* namespace */

struct VxlFaceIndex {
  int isUsable; /* 0 when some vertex is not finite: the walks then answer nothing */
  int nFace;    /* the faces it was built over */
  int nNode;
  FaceNode *aNode; /* the root first */
  int *aFace;      /* the faces in the leaves' order */
};

/*
 * VxlFaceIndexBuild --
 *   Builds the index of the faces of pList, in one block from VxlAlloc that
 *   VxlFaceIndexFree releases. The index refers to nothing of pList afterwards; it stands
 *   for the vertices as they are now.
 */
VxlFaceIndex *VxlFaceIndexBuild(const VxlFaceList *pList) {
  int nFace = pList->nFace;
  double aLo[3], aHi[3], scale = 0.0;
  int isUsable = nFace > 0 && nFace <= INT_MAX / 64 && vertexBox(pList, aLo, aHi, &scale);
  int nByte = static_cast<int>(sizeof(VxlFaceIndex));
  if (isUsable) nByte += nFace * static_cast<int>(sizeof(FaceNode) + sizeof(int));
  VxlFaceIndex *pIndex = static_cast<VxlFaceIndex *>(VxlAlloc(nByte));
  memset(pIndex, 0, sizeof(VxlFaceIndex));
  pIndex->isUsable = isUsable;
  pIndex->nFace = nFace;
  if (!isUsable) return pIndex;
  pIndex->aNode = reinterpret_cast<FaceNode *>(pIndex + 1);
  pIndex->aFace = reinterpret_cast<int *>(pIndex->aNode + nFace);
  /* Far beyond the rounding of the face test, and of a box corner to a float. */
  double margin = 1e-5 * scale + 1e-30;
  VxlAllocGuard scratch(
      VxlAlloc(nFace * static_cast<int>(6 * sizeof(float) + 2 * sizeof(uint64_t))));
  uint64_t *aEntry = static_cast<uint64_t *>(scratch.z);
  uint64_t *aSpare = aEntry + nFace;
  float *aBox = reinterpret_cast<float *>(aSpare + nFace);
  double aScale[3];
  for (int c = 0; c < 3; c++) aScale[c] = aHi[c] > aLo[c] ? 1023.0 / (aHi[c] - aLo[c]) : 0.0;
  for (int f = 0; f < nFace; f++) {
    faceBox(pList, f, margin, &aBox[6 * f]);
    aEntry[f] = static_cast<uint64_t>(centreCode(&aBox[6 * f], aLo, aScale)) << 32 |
                static_cast<uint32_t>(f);
  }
  sortByCode(aEntry, aSpare, nFace);
  for (int i = 0; i < nFace; i++) pIndex->aFace[i] = static_cast<int>(aEntry[i] & 0xffffffffu);
  IndexBuild build = {pIndex->aNode, 0, aBox, pIndex->aFace};
  buildNode(&build, 0, nFace);
  /* Leaves hold two faces or more once there are two, so there are fewer nodes than faces. */
  assert(build.nNode <= nFace);
  pIndex->nNode = build.nNode;
  return pIndex;
}

void VxlFaceIndexFree(VxlFaceIndex *pIndex) {
  VxlFree(pIndex);
}

/*
 * VxlFaceIndexRefit --
 *   Makes the index stand for the faces of pList as they are now: the faces it was built
 *   over, their vertices moved. The tree keeps its shape and its order of the faces, and
 *   every node's box is made again from the faces' boxes, the nodes after their children
 *   (a node's children come after it). The walks then hand over every face they would hand
 *   over from a new index, if perhaps more. Returns 0, changing nothing, when the index
 *   holds no tree (its vertices were not finite when it was built) or pList has another
 *   number of faces: a new index is to be built then.
 */
int VxlFaceIndexRefit(VxlFaceIndex *pIndex, const VxlFaceList *pList) {
  if (pIndex->aNode == nullptr || pIndex->nFace != pList->nFace) return 0;
  double aLo[3], aHi[3], scale = 0.0;
  pIndex->isUsable = vertexBox(pList, aLo, aHi, &scale);
  if (!pIndex->isUsable) return 1;
  double margin = 1e-5 * scale + 1e-30;
  for (int i = pIndex->nNode - 1; i >= 0; i--) {
    FaceNode *pNode = &pIndex->aNode[i];
    for (int c = 0; c < 3; c++) {
      pNode->aLo[c] = HUGE_VALF;
      pNode->aHi[c] = -HUGE_VALF;
    }
    if (pNode->nFace > 0) {
      for (int k = 0; k < pNode->nFace; k++) {
        float aBox[6];
        faceBox(pList, pIndex->aFace[pNode->iNext + k], margin, aBox);
        unionBox(pNode, aBox, aBox + 3);
      }
    } else {
      unionBox(pNode, pIndex->aNode[i + 1].aLo, pIndex->aNode[i + 1].aHi);
      unionBox(pNode, pIndex->aNode[pNode->iNext].aLo, pIndex->aNode[pNode->iNext].aHi);
    }
  }
  return 1;
}

namespace {

/*
 * walkIndex --
 *   Walks the tree depth first, passing over every node whose box isPassed says holds no
 *   face of interest, and hands xVisit the faces of the leaves it reaches.
 */
template <class Passed>
void walkIndex(const VxlFaceIndex *pIndex, const Passed &isPassed, VxlFaceVisit *xVisit,
               void *pArg) {
  const FaceNode *aNode = pIndex->aNode;
  int aStack[STACK_DEPTH];
  int nStack = 0;
  aStack[nStack++] = 0;
  while (nStack > 0) {
    int i = aStack[--nStack];
    const FaceNode *pNode = &aNode[i];
    if (isPassed(pNode)) continue;
    if (pNode->nFace > 0) {
      for (int k = 0; k < pNode->nFace; k++) xVisit(pArg, pIndex->aFace[pNode->iNext + k]);
      continue;
    }
    assert(nStack + 2 <= STACK_DEPTH);
    aStack[nStack++] = pNode->iNext;
    aStack[nStack++] = i + 1;
  }
}

} /* namespace */

/*
 * VxlFaceIndexRay --
 *   Hands xVisit every face whose box the pick ray between the near and the far plane
 *   meets: every face that the pick's face test can find under the point is among them.
 *   Returns 0, handing over nothing, when the index cannot answer (the caller then tests
 *   every face).
 */
int VxlFaceIndexRay(const VxlFaceIndex *pIndex, const VxlPickEnv *pEnv, VxlFaceVisit *xVisit,
                    void *pArg) {
  if (!pIndex->isUsable) return 0;
  const double *o = pEnv->aNear;
  double d[3], slack = 0.0;
  for (int c = 0; c < 3; c++) {
    d[c] = pEnv->aFar[c] - o[c];
    slack = greater(slack, greater(fabs(o[c]), fabs(pEnv->aFar[c])));
  }
  slack *= 1e-9;
  walkIndex(
      pIndex, [&](const FaceNode *pNode) { return !rayMeetsBox(o, d, slack, pNode); }, xVisit,
      pArg);
  return 1;
}

/*
 * VxlFaceIndexReach --
 *   Hands xVisit every face of which some corner lies behind the eye or within reach
 *   pixels of the pick point along both window axes, or whose corners do not all lie
 *   beyond one side of that square: every face that the pick's test of edges within reach
 *   does not pass over is among them. Returns 0, handing over nothing, when the index
 *   cannot answer.
 */
int VxlFaceIndexReach(const VxlFaceIndex *pIndex, const VxlPickEnv *pEnv, double reach,
                      VxlFaceVisit *xVisit, void *pArg) {
  if (!pIndex->isUsable) return 0;
  /* A thousandth of a pixel is far beyond the rounding of window positions. */
  double r = reach + 1e-3;
  double xLo = pEnv->x - r, xHi = pEnv->x + r, yLo = pEnv->y - r, yHi = pEnv->y + r;
  walkIndex(
      pIndex, [&](const FaceNode *pNode) { return isBoxBeyond(pEnv, pNode, xLo, xHi, yLo, yHi); },
      xVisit, pArg);
  return 1;
}

/* ---------------------------------------------------------------------------------------
 * Picks of an item's faces, through the index or past every face.
 */

namespace {

/*
 * pickEveryFace --
 *   The face nearest the eye under the pick point: a solid face where the pick ray meets
 *   it or, when the ray meets none, within -closeenough pixels of its outline; an outlined
 *   face within half a pixel plus -closeenough of its edges. Each vertex is projected once and
 * given the sides of the reach around the pick point that it lies beyond; a face whose corners all
 * lie beyond one and the same side (and in front of the eye) is passed over. Among faces hit
 * at the same depth the first wins, and among its edges the first.
 */
int pickEveryFace(const VxlFaceList *pList, int isSolid, const VxlPickEnv *pEnv, VxlPickHit *pHit) {
  int nVertex = pList->nVertex;
  /* Per vertex: the clip coordinates x y z w; then per vertex its side bits. */
  constexpr int LOCAL = 64;
  double aLocal[LOCAL * 4];
  unsigned char aLocalSide[LOCAL];
  VxlAllocGuard block(nullptr);
  double *aClip = aLocal;
  unsigned char *aSide = aLocalSide;
  if (nVertex > LOCAL) {
    block.z = VxlAlloc(nVertex * static_cast<int>(4 * sizeof(double) + 1));
    aClip = static_cast<double *>(block.z);
    aSide = reinterpret_cast<unsigned char *>(aClip + 4 * nVertex);
  }
  double reach = pEnv->closeenough + (isSolid ? 0.0 : 0.5);
  double x = pEnv->x, y = pEnv->y;
  for (int v = 0; v < nVertex; v++) {
    double *c = &aClip[4 * v];
    VxlPickClip(pEnv, pList->aVertex[v], c);
    aSide[v] = 0;
    if (!(c[3] > 0.0)) continue;
    double wx, wy;
    VxlPickWindow(pEnv, c, &wx, &wy);
    aSide[v] = static_cast<unsigned char>((wx < x - reach) | (wx > x + reach) << 1 |
                                          (wy < y - reach) << 2 | (wy > y + reach) << 3);
  }
  /* A face that the ray meets wins over faces that only come within reach of the point:
   * on a dense mesh the point lies within reach of several neighbours, one of which may
   * be nearer the eye at its edge than the face under the point is at the point. */
  int isHit = 0, isExact = 0;
  for (int f = 0; f < pList->nFace; f++) {
    int n;
    const int *aIdx = &pList->aIdx[VxlFaceCorners(pList, f, &n)];
    unsigned int common = 0xf;
    for (int k = 0; k < n && common != 0; k++) common &= aSide[aIdx[k]];
    if (common != 0) continue;
    double aPoint[3], depth;
    if (isSolid && VxlPickFace(pEnv, pList->aVertex, aIdx, n, aPoint, &depth)) {
      if (!isExact || depth < pHit->depth) {
        isHit = isExact = 1;
        pHit->iPart = f;
        pHit->depth = depth;
        memcpy(pHit->aPoint, aPoint, sizeof(aPoint));
      }
      continue;
    }
    if (isExact || !(reach > 0.0)) continue;
    for (int k = 0; k < n; k++) {
      int a = aIdx[k], b = aIdx[(k + 1) % n];
      double s;
      if (!VxlPickSegment(pEnv, &aClip[4 * a], &aClip[4 * b], reach, &s, &depth)) continue;
      if (isHit && depth >= pHit->depth) continue;
      isHit = 1;
      pHit->iPart = f;
      pHit->depth = depth;
      const VxlVertex &va = pList->aVertex[a], &vb = pList->aVertex[b];
      pHit->aPoint[0] = va.x + s * (static_cast<double>(vb.x) - va.x);
      pHit->aPoint[1] = va.y + s * (static_cast<double>(vb.y) - va.y);
      pHit->aPoint[2] = va.z + s * (static_cast<double>(vb.z) - va.z);
    }
  }
  return isHit;
}

/* One pick of an item's faces through its faces' index: the best hit so far, and the clip
 * coordinates (four per corner) of the face being tested, in aLocal or, for a face of more
 * corners, in a block of the room's that the pick frees at its end. */
struct IndexedPick {
  const VxlFaceList *pList;
  const VxlPickEnv *pEnv;
  double reach;
  int isHit;
  VxlPickHit *pHit;
  int nRoom; /* corners that aClip has room for */
  double *aClip;
  VxlAllocGuard room{nullptr};
  double aLocal[4 * 64];
};

/*
 * faceSides --
 *   Projects the corners of face f as pickEveryFace projects the vertices, into the pick's
 *   aClip, and returns the sides of the reach that every corner lies beyond (0 when the face
 *   is to be tested). *paIdx and *pn receive the face's corners.
 */
unsigned int faceSides(IndexedPick *pPick, int f, const int **paIdx, int *pn) {
  const VxlFaceList *pList = pPick->pList;
  const VxlPickEnv *pEnv = pPick->pEnv;
  int n;
  *paIdx = &pList->aIdx[VxlFaceCorners(pList, f, &n)];
  *pn = n;
  if (n > pPick->nRoom) {
    VxlFree(pPick->room.z);
    pPick->room.z = VxlAlloc(n * static_cast<int>(4 * sizeof(double)));
    pPick->aClip = static_cast<double *>(pPick->room.z);
    pPick->nRoom = n;
  }
  double reach = pPick->reach, x = pEnv->x, y = pEnv->y;
  unsigned int common = 0xf;
  for (int k = 0; k < n; k++) {
    double *c = &pPick->aClip[4 * k];
    VxlPickClip(pEnv, pList->aVertex[(*paIdx)[k]], c);
    unsigned int side = 0;
    if (c[3] > 0.0) {
      double wx, wy;
      VxlPickWindow(pEnv, c, &wx, &wy);
      side =
          (wx < x - reach) | (wx > x + reach) << 1 | (wy < y - reach) << 2 | (wy > y + reach) << 3;
    }
    common &= side;
  }
  return common;
}

/* Whether a hit at depth on face f wins over the pick's best: the nearer, then the first
 * face, as in pickEveryFace's order. */
int isBetter(const IndexedPick *pPick, int f, double depth) {
  const VxlPickHit *pHit = pPick->pHit;
  return !pPick->isHit || depth < pHit->depth || (depth == pHit->depth && f < pHit->iPart);
}

/* A face that the pick ray may meet: a hit there wins by depth. */
void visitExact(void *pArg, int f) {
  IndexedPick *pPick = static_cast<IndexedPick *>(pArg);
  const int *aIdx;
  int n;
  if (faceSides(pPick, f, &aIdx, &n) != 0) return;
  double aPoint[3], depth;
  if (!VxlPickFace(pPick->pEnv, pPick->pList->aVertex, aIdx, n, aPoint, &depth)) return;
  if (!isBetter(pPick, f, depth)) return;
  pPick->isHit = 1;
  pPick->pHit->iPart = f;
  pPick->pHit->depth = depth;
  memcpy(pPick->pHit->aPoint, aPoint, sizeof(aPoint));
}

/* A face that may come within reach of the pick point: its edges in turn. */
void visitNear(void *pArg, int f) {
  IndexedPick *pPick = static_cast<IndexedPick *>(pArg);
  const int *aIdx;
  int n;
  if (faceSides(pPick, f, &aIdx, &n) != 0) return;
  const double *aClip = pPick->aClip;
  const VxlVertex *aV = pPick->pList->aVertex;
  VxlPickHit *pHit = pPick->pHit;
  for (int k = 0; k < n; k++) {
    int b = k + 1 < n ? k + 1 : 0;
    double s, depth;
    if (!VxlPickSegment(pPick->pEnv, &aClip[4 * k], &aClip[4 * b], pPick->reach, &s, &depth)) {
      continue;
    }
    if (!isBetter(pPick, f, depth)) continue;
    pPick->isHit = 1;
    pHit->iPart = f;
    pHit->depth = depth;
    const VxlVertex &va = aV[aIdx[k]], &vb = aV[aIdx[b]];
    pHit->aPoint[0] = va.x + s * (static_cast<double>(vb.x) - va.x);
    pHit->aPoint[1] = va.y + s * (static_cast<double>(vb.y) - va.y);
    pHit->aPoint[2] = va.z + s * (static_cast<double>(vb.z) - va.z);
  }
}

/*
 * pickIndexed --
 *   pickEveryFace's answer from the faces' index *ppIndex, made first when there is none:
 *   the faces whose boxes the ray meets for a hit under the point; when there is none, the
 *   faces that may come within reach. Returns 0 when the index cannot answer; else sets
 *   *pIsHit.
 */
int pickIndexed(const VxlFaceList *pList, VxlFaceIndex **ppIndex, int isSolid,
                const VxlPickEnv *pEnv, VxlPickHit *pHit, int *pIsHit) {
  if (*ppIndex == nullptr) *ppIndex = VxlFaceIndexBuild(pList);
  IndexedPick pick;
  IndexedPick *pPick = &pick;
  pPick->pList = pList;
  pPick->pEnv = pEnv;
  pPick->reach = pEnv->closeenough + (isSolid ? 0.0 : 0.5);
  pPick->isHit = 0;
  pPick->pHit = pHit;
  pPick->nRoom = 64;
  pPick->aClip = pick.aLocal;
  if (isSolid && !VxlFaceIndexRay(*ppIndex, pEnv, visitExact, pPick)) return 0;
  if (!pPick->isHit && pPick->reach > 0.0 &&
      !VxlFaceIndexReach(*ppIndex, pEnv, pPick->reach, visitNear, pPick)) {
    return 0;
  }
  *pIsHit = pPick->isHit;
  return 1;
}

} /* namespace */

/*
 * VxlFacePick --
 *   The face of pList nearest the eye under the pick point (solid faces where the ray meets
 *   them, else within reach of their edges; outlined faces by their edges alone): fills the
 *   hit's face, depth and world point and returns 1, or returns 0. An item of many faces
 *   walks its faces' index *ppIndex (built here at the first pick; the caller frees it when
 *   the vertices move), unless the reference paths are asked for.
 */
int VxlFacePick(const VxlFaceList *pList, VxlFaceIndex **ppIndex, int isSolid,
                const VxlPickEnv *pEnv, VxlPickHit *pHit) {
  if (!pEnv->hasProjection) return 0;
  if (pList->nFace >= VXL_INDEX_FACES && !(vxlReferencePaths & REFERENCE_PICK)) {
    int isHit;
    if (pickIndexed(pList, ppIndex, isSolid, pEnv, pHit, &isHit)) return isHit;
  }
  return pickEveryFace(pList, isSolid, pEnv, pHit);
}
