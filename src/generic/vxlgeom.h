/*
 * vxlgeom.h --
 *
 *   Geometry buffers and the warm-up of a new context. Opaque faces, solid or outlined (and
 *   opaque lines and points) of consecutive items of the draw list that share one GL state
 *   are drawn from one GL buffer object with one draw call; their colours (lit, the ambient or
 * diffuse material) may differ, since they travel with the vertices; the buffer is built at the
 * first draw after one of its items changed and reused by every redraw until then. An item type
 * that buffers its faces keeps a VxlGeomLink and describes itself with a VxlGeomClass. With
 * REFERENCE_DRAW in vxlReferencePaths (below) every item and text (2dtext or label) draws the
 * straightforward way instead (one glBegin/glEnd a face, four bitmaps a text), which these faster
 * paths must match pixel for pixel.
 */
#ifndef VXLGEOM_H
#define VXLGEOM_H

#include "vxlbase.h"

struct VxlGeomRun;
struct VxlGeomLink {
  VxlGeomRun *pRun; /* the run the item last joined, or null */
  int iMember;      /* the item's place in the run */
  int iFirst;       /* its first vertex in the run's buffer */
};
/* A type's geometry-buffer description, slots named as in VxlItemType. */
struct VxlGeomClass {
  unsigned int ePrimitive = 0; /* GL_TRIANGLES, GL_LINES or GL_POINTS */
  int isLightable = 0;         /* lit when the widget has lights: vertices carry normals */
  VxlGeomLink *(*xLink)(VxlItem *pItem) = nullptr;
  /* Whether two items draw under the same GL state, apart from the colours that travel
   * with the vertices (see xTones) and whether their vertices carry colours of their own. */
  int (*xSameState)(VxlItem *pA, VxlItem *pB) = nullptr;
  int (*xBuffered)(VxlItem *pItem) = nullptr; /* the item draws from a buffer now */
  int (*xCount)(VxlItem *pItem) = nullptr;    /* vertices of its primitives */
  int (*xTextured)(VxlItem *pItem) =
      nullptr; /* its vertices carry texture coordinates (may be null) */
  int (*xColored)(VxlItem *pItem) = nullptr; /* its vertices carry RGBA colours (may be null) */
  /* The colours of an item whose vertices carry none of their own, which may differ
   * between the members of a run: unlit its colour in both places, lit its ambient and
   * its diffuse material (null: they are part of xSameState). */
  void (*xTones)(VxlItem *pItem, int isLit, const float **apTone) = nullptr;
  /* Writes the primitives' positions, each followed by its normal when isLit, its
   * texture coordinates when textured and its four colour floats when coloured: its own,
   * or the four floats at pColor when that is not null. */
  void (*xEmit)(VxlItem *pItem, int isLit, const float *pColor, float *aOut) = nullptr;
  void (*xState)(VxlItem *pItem) = nullptr;
  void (*xStateEnd)(VxlItem *pItem) = nullptr;
};
void VxlGeomDraw(VxlWidget *pCanvas, VxlItem *pItem, const VxlGeomClass *pClass);
void VxlGeomDrawIndexed(VxlWidget *pCanvas, VxlItem *pItem, const VxlGeomClass *pClass,
                        const unsigned int *aIndex, int nIndex);
int VxlGeomPickable(VxlItem *pItem, const VxlGeomClass *pClass);
void VxlGeomForget(VxlItem *pItem, const VxlGeomClass *pClass);
void VxlGeomWarmUp(VxlWidget *pCanvas);
void VxlGeomDrawInParts(unsigned int eMode, int nPer, int nPrimitive, long iFirst, int isIndexed);

#endif /* VXLGEOM_H */
