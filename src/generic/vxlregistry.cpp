/*
 * vxlregistry.cpp --
 *
 *   The registry of item types: every name that create accepts, in the order its error
 *   message lists them, with the type record each name stands for. The names, the unknown
 *   type message and the type lists of the tests and the fuzz targets are all read from
 *   this one table, so a new type is one line here (and its own source file).
 */
#include "vxlitem.h"
#include "vxlregistry.h"

namespace {

/* One name create accepts and the accessor of the type it makes; "text" is a second name
 * of the 2dtext type. */
struct TypeEntry {
  const char *zName;
  const VxlItemType *(*xType)();
};

const TypeEntry aTypeEntry[] = {
    {"polygon", VxlPolygon}, {"light", VxlLight},         {"2dline", Vxl2dLine},
    {"2dtext", VxlText},     {"text", VxlText},           {"line", VxlLine},
    {"point", VxlPoint},     {"2dpolygon", Vxl2dPolygon}, {"label", VxlLabel},
    {nullptr, nullptr},
};

} /* namespace */

/*
 * VxlItemTypeFromObj --
 *   Looks the type name in pName up (exactly; no abbreviations beyond a unique prefix, as
 *   Tcl_GetIndexFromObj allows) and sets *ppType. On failure leaves Tcl's message ("bad
 *   type "x": must be polygon, ...") in interp and returns TCL_ERROR.
 */
int VxlItemTypeFromObj(Tcl_Interp *interp, Tcl_Obj *pName, const VxlItemType **ppType) {
  int iIndex;
  if (Tcl_GetIndexFromObjStruct(interp, pName, aTypeEntry, sizeof(TypeEntry), "type", 0, &iIndex) !=
      TCL_OK) {
    return TCL_ERROR;
  }
  *ppType = aTypeEntry[iIndex].xType();
  return TCL_OK;
}

/* The number of names in the registry; names that stand for the same type count each. */
int VxlItemTypeCount() {
  return static_cast<int>(sizeof(aTypeEntry) / sizeof(aTypeEntry[0])) - 1;
}

/* The i-th name of the registry (0 <= i < VxlItemTypeCount()) and its type. */
const char *VxlItemTypeName(int i, const VxlItemType **ppType) {
  assert(i >= 0 && i < VxlItemTypeCount());
  if (ppType != nullptr) *ppType = aTypeEntry[i].xType();
  return aTypeEntry[i].zName;
}
