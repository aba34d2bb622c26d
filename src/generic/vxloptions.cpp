/*
 * vxloptions.cpp --
 *
 *   The rewrite that every option table of the package goes through before Tk sees it, and
 *   the vxlcolor option type. Option-spec arrays are written with Tk's own row types and a
 *   few placeholder rows; the rewrite turns colour rows into vxlcolor rows and the "-tags",
 *   "-teximage" and "-texcoords" placeholders into rows of the item custom types.
 */
#include "vxlint.h"

#include <cstring>

namespace {

int colorSet(ClientData, Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj **ppValue,
             char *pRecord, int iOffset, char *, int);
void colorRestore(ClientData, Tk_Window tkwin, char *pField, char *);

} /* namespace */

const Tk_ObjCustomOption colorOption = {
    "vxlcolor", colorSet, nullptr, colorRestore, nullptr, nullptr,
};

const Tk_ObjCustomOption *tagsOption = nullptr;
const Tk_ObjCustomOption *teximageOption = nullptr;
const Tk_ObjCustomOption *texcoordsOption = nullptr;

namespace {

/*
 * colorSet --
 *   Reads a colour as a list of three or four numbers (alpha 1.0 when absent), or else as a
 *   colour name that Tk knows, and writes the four floats behind the value-object word of
 *   the vxlcolor field. The value object itself is stored by Tk. On failure nothing changes
 *   and Tk's unknown-colour message is left in interp.
 */
int colorSet(ClientData, Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj **ppValue,
             char *pRecord, int iOffset, char *, int) {
  VxlColor *pColor = reinterpret_cast<VxlColor *>(pRecord + iOffset);
  Tcl_Obj *pValue = *ppValue;
  int nElem;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(nullptr, pValue, &nElem, &apElem) == TCL_OK &&
      (nElem == 3 || nElem == 4)) {
    double aRgba[4] = {0.0, 0.0, 0.0, 1.0};
    int i;
    for (i = 0; i < nElem; i++) {
      if (Tcl_GetDoubleFromObj(nullptr, apElem[i], &aRgba[i]) != TCL_OK) break;
    }
    if (i == nElem) {
      pColor->red = static_cast<float>(aRgba[0]);
      pColor->green = static_cast<float>(aRgba[1]);
      pColor->blue = static_cast<float>(aRgba[2]);
      pColor->alpha = static_cast<float>(aRgba[3]);
      return TCL_OK;
    }
  }
  XColor *pX = VxlAllocColorFromObj(interp, tkwin, pValue);
  if (pX == nullptr) return TCL_ERROR;
  pColor->red = static_cast<float>(pX->red) / 65535.0f;
  pColor->green = static_cast<float>(pX->green) / 65535.0f;
  pColor->blue = static_cast<float>(pX->blue) / 65535.0f;
  pColor->alpha = 1.0f;
  VxlFreeColor(pX);
  return TCL_OK;
}

/*
 * colorRestore --
 *   Tk has already put the old value object back into the field's first word; recompute
 *   the old four floats from it.
 */
void colorRestore(ClientData, Tk_Window tkwin, char *pField, char *) {
  Tcl_Obj **ppValue = reinterpret_cast<Tcl_Obj **>(pField);
  if (*ppValue != nullptr) colorSet(nullptr, nullptr, tkwin, ppValue, pField, 0, nullptr, 0);
}

} /* namespace */

/*
 * VxlCreateOptionTable --
 *   Rewrites aSpec in place (colour rows to vxlcolor rows keeping their value object in the
 *   field; the "-tags", "-teximage" and "-texcoords" rows to their custom types, without an
 *   object slot) and returns Tk's option table for it. Rewriting an array twice changes
 *   nothing more, so a table may be prepared again for every widget.
 */
Tk_OptionTable VxlCreateOptionTable(Tcl_Interp *interp, Tk_OptionSpec *aSpec) {
  static const struct {
    const char *zName;
    const Tk_ObjCustomOption *const *ppType;
  } aItemRow[] = {
      {"-tags", &tagsOption},
      {"-teximage", &teximageOption},
      {"-texcoords", &texcoordsOption},
  };
  for (Tk_OptionSpec *pSpec = aSpec; pSpec->type != TK_OPTION_END; pSpec++) {
    if (pSpec->type == TK_OPTION_COLOR) {
      pSpec->type = TK_OPTION_CUSTOM;
      pSpec->clientData = const_cast<Tk_ObjCustomOption *>(&colorOption);
      pSpec->objOffset = pSpec->internalOffset;
      continue;
    }
    if (pSpec->optionName == nullptr) continue;
    for (const auto &row : aItemRow) {
      if (strcmp(pSpec->optionName, row.zName) == 0) {
        assert(*row.ppType != nullptr);
        pSpec->type = TK_OPTION_CUSTOM;
        pSpec->clientData = const_cast<Tk_ObjCustomOption *>(*row.ppType);
        pSpec->objOffset = -1;
      }
    }
  }
  return Tk_CreateOptionTable(interp, aSpec);
}
