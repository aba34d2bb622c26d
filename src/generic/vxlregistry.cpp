/*
 * vxlregistry.cpp --
 *
 *   The registry of item types: every name that create accepts, in the order its error
 *   message lists them, with the type record each name stands for. The names, the unknown
 *   type message and the type lists of the tests and the fuzz targets are all read from
 *   this one table, so a new type is one line here (and its own source file). Types may
 *   also be added while the program runs (VxlItemTypeAdd), after the built-in ones, as an
 *   embedding program or a test adds one of its own.
 */
#include "vxlregistry.h"

#include "vxlitem.h"

#include <cstring>

namespace {

/* One name create accepts and the accessor of the type it makes; "text" is a second name
 * of the 2dtext type. */
struct TypeEntry {
  const char *zName;
  const VxlItemType *(*xType)();
};

const TypeEntry aTypeEntry[] = {
    {"polygon", VxlPolygon},
    {"light", VxlLight},
    {"2dline", Vxl2dLine},
    {"2dtext", VxlText},
    {"text", VxlText},
    {"line", VxlLine},
    {"point", VxlPoint},
    {"2dpolygon", Vxl2dPolygon},
    {"label", VxlLabel},
    {"mesh", VxlMesh},
    {nullptr, nullptr},
};

constexpr int N_BUILTIN = static_cast<int>(sizeof(aTypeEntry) / sizeof(aTypeEntry[0])) - 1;

/* The types added at run time, oldest first; their entries belong to whoever added them. */
VxlTypeEntry *pAdded = nullptr;

/* The message for a name that names no type, listing every name in order. */
void badTypeMessage(Tcl_Interp *interp, Tcl_Obj *pName) {
  if (interp == nullptr) return;
  Tcl_Obj *pMsg = Tcl_ObjPrintf("bad type \"%s\": must be ", Tcl_GetString(pName));
  int n = VxlItemTypeCount();
  for (int i = 0; i < n; i++) {
    const char *zSep = i == 0 ? "" : (i == n - 1 ? (n > 2 ? ", or " : " or ") : ", ");
    Tcl_AppendStringsToObj(pMsg, zSep, VxlItemTypeName(i, nullptr), (char *)nullptr);
  }
  Tcl_SetObjResult(interp, pMsg);
}

} /* namespace */

/*
 * VxlItemTypeFromObj --
 *   Looks the type name in pName up (a built-in name or a unique prefix of one, as
 *   Tcl_GetIndexFromObj allows, else an added name exactly) and sets *ppType. On failure
 *   leaves the message ("bad type "x": must be polygon, ...") in interp and returns
 *   TCL_ERROR.
 */
int VxlItemTypeFromObj(Tcl_Interp *interp, Tcl_Obj *pName, const VxlItemType **ppType) {
  int iIndex;
  if (pAdded == nullptr) {
    if (Tcl_GetIndexFromObjStruct(interp, pName, aTypeEntry, sizeof(TypeEntry), "type", 0,
                                  &iIndex) != TCL_OK) {
      return TCL_ERROR;
    }
    *ppType = aTypeEntry[iIndex].xType();
    return TCL_OK;
  }
  if (Tcl_GetIndexFromObjStruct(nullptr, pName, aTypeEntry, sizeof(TypeEntry), "type", 0,
                                &iIndex) == TCL_OK) {
    *ppType = aTypeEntry[iIndex].xType();
    return TCL_OK;
  }
  const char *zName = Tcl_GetString(pName);
  for (const VxlTypeEntry *p = pAdded; p != nullptr; p = p->pNext) {
    if (strcmp(p->zName, zName) == 0) {
      *ppType = p->pType;
      return TCL_OK;
    }
  }
  badTypeMessage(interp, pName);
  return TCL_ERROR;
}

/* The number of names in the registry; names that stand for the same type count each. */
int VxlItemTypeCount() {
  int n = N_BUILTIN;
  for (const VxlTypeEntry *p = pAdded; p != nullptr; p = p->pNext) n++;
  return n;
}

/* The i-th name of the registry (0 <= i < VxlItemTypeCount()) and its type. */
const char *VxlItemTypeName(int i, const VxlItemType **ppType) {
  assert(i >= 0 && i < VxlItemTypeCount());
  if (i < N_BUILTIN) {
    if (ppType != nullptr) *ppType = aTypeEntry[i].xType();
    return aTypeEntry[i].zName;
  }
  const VxlTypeEntry *p = pAdded;
  for (i -= N_BUILTIN; i > 0; i--) p = p->pNext;
  if (ppType != nullptr) *ppType = p->pType;
  return p->zName;
}

/*
 * VxlItemTypeAdd --
 *   Adds a type under pEntry->zName after every name there is. The entry (and the type
 *   record) must stay valid until VxlItemTypeRemove; it is linked in, not copied.
 */
void VxlItemTypeAdd(VxlTypeEntry *pEntry) {
  assert(pEntry->zName != nullptr && pEntry->pType != nullptr);
  pEntry->pNext = nullptr;
  VxlTypeEntry **pp = &pAdded;
  while (*pp != nullptr) pp = &(*pp)->pNext;
  *pp = pEntry;
}

/* Takes an added type out of the registry; items of that type must be gone. */
void VxlItemTypeRemove(VxlTypeEntry *pEntry) {
  for (VxlTypeEntry **pp = &pAdded; *pp != nullptr; pp = &(*pp)->pNext) {
    if (*pp == pEntry) {
      *pp = pEntry->pNext;
      return;
    }
  }
}
