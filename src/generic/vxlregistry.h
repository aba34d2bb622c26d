/*
 * vxlregistry.h --
 *
 *   The registry of item types (vxlregistry.cpp) and the type records that each type's file
 *   exports.
 */
#ifndef VXLREGISTRY_H
#define VXLREGISTRY_H

#include "vxlbase.h"

int VxlItemTypeFromObj(Tcl_Interp *interp, Tcl_Obj *pName, const VxlItemType **ppType);
int VxlItemTypeCount();
const char *VxlItemTypeName(int i, const VxlItemType **ppType);

/* A type added at run time: its name, its record and the registry's link. */
struct VxlTypeEntry {
  const char *zName;
  const VxlItemType *pType;
  VxlTypeEntry *pNext;
};
void VxlItemTypeAdd(VxlTypeEntry *pEntry);
void VxlItemTypeRemove(VxlTypeEntry *pEntry);

/* vxlpolygon.cpp */
const VxlItemType *VxlPolygon();

/* vxlmesh.cpp */
const VxlItemType *VxlMesh();

/* vxlline.cpp */
const VxlItemType *VxlLine();
const VxlItemType *VxlPoint();

/* vxllight.cpp */
const VxlItemType *VxlLight();

/* vxloverlay.cpp */
const VxlItemType *Vxl2dLine();
const VxlItemType *Vxl2dPolygon();

/* vxltext.cpp */
const VxlItemType *VxlText();

/* vxllabel.cpp */
const VxlItemType *VxlLabel();

#endif /* VXLREGISTRY_H */
