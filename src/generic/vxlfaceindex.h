/*
 * vxlfaceindex.h --
 *
 *   A bounding-volume hierarchy over the faces of one item in world space (vxlfaceindex.cpp),
 *   which a pick walks instead of every face: the walks hand over every face that the pick
 *   ray could meet, or every face that could come within a reach of the pick point, and
 *   the caller tests those faces as it tests all of them without the index.
 */
#ifndef VXLFACEINDEX_H
#define VXLFACEINDEX_H

#include "vxlbase.h"

struct VxlFaceIndex;

/* The faces an index is built over: face f has the corners aIdx[r] for r from aFinal[f - 1]
 * (0 for the first face) up to aFinal[f], each a vertex of aVertex; with aFinal null, every
 * face has nCorner corners, face f those from r = f * nCorner on. */
struct VxlFaceList {
  const VxlVertex *aVertex;
  int nVertex;
  const int *aIdx;
  const int *aFinal;
  int nFace;
  int nCorner = 0;
};

/* The first corner of face f (in aIdx) and its number of corners. */
inline int VxlFaceCorners(const VxlFaceList *pList, int f, int *pnCorner) {
  if (pList->aFinal == nullptr) {
    *pnCorner = pList->nCorner;
    return f * pList->nCorner;
  }
  int r = f > 0 ? pList->aFinal[f - 1] : 0;
  *pnCorner = pList->aFinal[f] - r;
  return r;
}

/* Called with each face a walk hands over, once, in no particular order. */
typedef void VxlFaceVisit(void *pArg, int iFace);

VxlFaceIndex *VxlFaceIndexBuild(const VxlFaceList *pList);
void VxlFaceIndexFree(VxlFaceIndex *pIndex);
int VxlFaceIndexRefit(VxlFaceIndex *pIndex, const VxlFaceList *pList);
int VxlFaceIndexRay(const VxlFaceIndex *pIndex, const VxlPickEnv *pEnv, VxlFaceVisit *xVisit,
                    void *pArg);
int VxlFaceIndexReach(const VxlFaceIndex *pIndex, const VxlPickEnv *pEnv, double reach,
                      VxlFaceVisit *xVisit, void *pArg);

/* Items with fewer faces are picked by testing every face, which costs less than an index. */
enum { VXL_INDEX_FACES = 256 };

int VxlFacePick(const VxlFaceList *pList, VxlFaceIndex **ppIndex, int isSolid,
                const VxlPickEnv *pEnv, VxlPickHit *pHit);

#endif /* VXLFACEINDEX_H */
