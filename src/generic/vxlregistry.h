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

/* vxlpolygon.cpp */
const VxlItemType *VxlPolygon();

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
