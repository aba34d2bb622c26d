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
 * (0 for the first face) up to aFinal[f], each a vertex of aVertex. */
struct VxlFaceList {
  const VxlVertex *aVertex;
  int nVertex;
  const int *aIdx;
  const int *aFinal;
  int nFace;
};

/* Called with each face a walk hands over, once, in no particular order. */
typedef void VxlFaceVisit(void *pArg, int iFace);

VxlFaceIndex *VxlFaceIndexBuild(const VxlFaceList *pList);
void VxlFaceIndexFree(VxlFaceIndex *pIndex);
int VxlFaceIndexRay(const VxlFaceIndex *pIndex, const VxlPickEnv *pEnv, VxlFaceVisit *xVisit,
                    void *pArg);
int VxlFaceIndexReach(const VxlFaceIndex *pIndex, const VxlPickEnv *pEnv, double reach,
                      VxlFaceVisit *xVisit, void *pArg);

#endif /* VXLFACEINDEX_H */
