/*
 * Fuzz target of the coordinate splitting and checking. The first byte picks an item
 * type of the registry (a digit by its value, any other byte modulo the number of names);
 * the rest is read as a Tcl list of creation words (or, when it is no list, as one
 * word). The words are split into coordinate lists and options, each list is checked
 * against the type's vertex limits, and then the item is made from the words with
 * "create", given its coordinates again with "coords", and deleted.
 *
 * Besides running clean under the sanitizers, the split must stay within the words, a
 * checked list must hold whole vertices within the limits, and every input must leave
 * the resource counts as they were.
 */
#include <string>

#include "fuzz.h"

namespace {

Tcl_Interp *interp;

/* The split and the checks of one list of words, against the vertex limits of the type's
 * coordinate lists (none for types that read lists of another form). */
void checkSplit(int objc, Tcl_Obj *const *objv, const VxlItemType &type) {
  int nList = -1;
  Tcl_Obj *const *apList = nullptr;
  int nTaken = VxlGetCoords(objc, objv, &nList, &apList);
  if (nTaken < 0 || nTaken > objc || nList < 0) {
    vxlFuzzFail("split of %d words took %d and gave %d lists", objc, nTaken, nList);
  }
  if (nList > 0 && apList == nullptr) vxlFuzzFail("%d lists and no array", nList);
  if (apList == objv && nList != nTaken) {
    vxlFuzzFail("%d words taken but %d lists among them", nTaken, nList);
  }
  for (int i = 0; i < nList && type.nMinVertex > 0; i++) {
    int nVertex = -1;
    if (VxlCheckCoords(interp, apList[i], type.nMinVertex, type.nMaxVertex, &nVertex) != TCL_OK) {
      if (Tcl_GetCharLength(Tcl_GetObjResult(interp)) == 0) vxlFuzzFail("check without message");
      continue;
    }
    Tcl_Size nElem;
    if (Tcl_ListObjLength(nullptr, apList[i], &nElem) != TCL_OK || nElem != 3 * nVertex ||
        nVertex < type.nMinVertex || (type.nMaxVertex >= 0 && nVertex > type.nMaxVertex)) {
      vxlFuzzFail("list \"%s\" passed as %d vertices", Tcl_GetString(apList[i]), nVertex);
    }
  }
}

} /* namespace */

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  interp = vxlFuzzInterp();
  vxlFuzzMust("voxlane .w; pack .w; update");
  return 0;
}

namespace {

/* One input, run by LLVMFuzzerTestOneInput below. */
void runInput(const uint8_t *aData, size_t nData) {
  VxlFuzzInput input(aData, nData, VxlItemTypeCount(), 0);
  const VxlItemType *pType;
  const char *zName = VxlItemTypeName(input.iMode, &pType);
  const VxlItemType &type = *pType;
  Tcl_Size objc;
  Tcl_Obj **objv;
  Tcl_Obj *pWords = Tcl_ListObjGetElements(nullptr, input.pText, &objc, &objv) == TCL_OK
                        ? Tcl_NewListObj(objc, objv)
                        : Tcl_NewListObj(1, &input.pText);
  Tcl_IncrRefCount(pWords);
  Tcl_ListObjGetElements(nullptr, pWords, &objc, &objv);
  if (objc > 0) checkSplit(objc, objv, type);

  /* .w create TYPE WORD ...; .w coords ID LIST ...; .w delete ID */
  Tcl_Obj *pCreate = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(pCreate);
  Tcl_ListObjAppendElement(nullptr, pCreate, Tcl_NewStringObj(".w", -1));
  Tcl_ListObjAppendElement(nullptr, pCreate, Tcl_NewStringObj("create", -1));
  Tcl_ListObjAppendElement(nullptr, pCreate, Tcl_NewStringObj(zName, -1));
  Tcl_ListObjReplace(nullptr, pCreate, 3, 0, objc, objv);
  if (Tcl_EvalObjEx(interp, pCreate, 0) == TCL_OK) {
    std::string id = Tcl_GetStringResult(interp);
    int nList;
    Tcl_Obj *const *apList;
    int nTaken = objc > 0 ? VxlGetCoords(objc, objv, &nList, &apList) : 0;
    Tcl_Obj *pCoords = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(pCoords);
    Tcl_ListObjAppendElement(nullptr, pCoords, Tcl_NewStringObj(".w", -1));
    Tcl_ListObjAppendElement(nullptr, pCoords, Tcl_NewStringObj("coords", -1));
    Tcl_ListObjAppendElement(nullptr, pCoords, Tcl_NewStringObj(id.c_str(), -1));
    Tcl_ListObjReplace(nullptr, pCoords, 3, 0, nTaken, objv);
    Tcl_EvalObjEx(interp, pCoords, 0);
    Tcl_DecrRefCount(pCoords);
    vxlFuzzMust("update idletasks");
    vxlFuzzMust((".w delete " + id).c_str());
  }
  Tcl_DecrRefCount(pCreate);
  Tcl_DecrRefCount(pWords);
  Tcl_ResetResult(interp);
  vxlFuzzMust("update idletasks");
}

} /* namespace */

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t nData) {
  vxlFuzzRunCounted(runInput, aData, nData, "coords");
  return 0;
}
