/*
 * vxlcolors.cpp --
 *
 *   Per-vertex colours: the "-colors" option type of the polygon, line and point items, a
 *   list of colours in every form that -color takes, consumed along an item's corners (or
 *   vertices) and started again from the first when they run out; and the GL state in
 *   which a lit item's vertex colours become its ambient and diffuse material.
 */
#include "vxlbase.h"
#include "vxlcolorwords.h"
#include "vxloptions.h"
#include "vxlres.h"

#include <GL/gl.h>

#include <cstring>

namespace {

/*
 * colorsSet --
 *   Reads the list of colours into a block holding the value object, the count, whether
 *   any colour's alpha is below 1, and the four floats of each colour; the empty list
 *   means none (the item's -color then counts). A colour that does not parse fails the
 *   whole option with its own message, leaving the field as it was.
 */
int colorsSet(ClientData, Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj **ppValue, char *pRecord,
              int iOffset, char *pSave, int) {
  VxlColors **ppField = reinterpret_cast<VxlColors **>(pRecord + iOffset);
  Tcl_Obj *pValue = *ppValue;
  int nElem;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(interp, pValue, &nElem, &apElem) != TCL_OK) return TCL_ERROR;
  VxlColors *pNew = nullptr;
  if (nElem > 0) {
    /* The block's reference to the value object, taken first so that the elements stay
     * alive while they are read; dropped again when a colour fails. */
    VxlIncrRefCount(pValue);
    VxlAllocGuard block(VxlAlloc(static_cast<int>(sizeof(VxlColors)) + 16 * nElem));
    pNew = static_cast<VxlColors *>(block.z);
    pNew->nColor = nElem;
    pNew->isTranslucent = 0;
    pNew->aRgba = reinterpret_cast<float *>(pNew + 1);
    VxlColorReader reader;
    VxlColorReaderInit(&reader, tkwin);
    for (int i = 0; i < nElem; i++) {
      VxlColor color;
      if (VxlReadColor(&reader, interp, apElem[i], &color) != TCL_OK) {
        VxlDecrRefCount(pValue);
        return TCL_ERROR;
      }
      memcpy(&pNew->aRgba[4 * i], &color.red, 4 * sizeof(float));
      if (color.alpha < 1.0f) pNew->isTranslucent = 1;
    }
    pNew->pValue = pValue;
    block.release();
  }
  if (pSave != nullptr) {
    *reinterpret_cast<VxlColors **>(pSave) = *ppField;
  } else if (*ppField != nullptr) {
    VxlDecrRefCount((*ppField)->pValue);
    VxlFree(*ppField);
  }
  *ppField = pNew;
  return TCL_OK;
}

Tcl_Obj *colorsGet(ClientData, Tk_Window, char *pRecord, int iOffset) {
  VxlColors *pColors = *reinterpret_cast<VxlColors **>(pRecord + iOffset);
  return pColors != nullptr ? pColors->pValue : Tcl_NewObj();
}

void colorsRestore(ClientData, Tk_Window, char *pField, char *pSave) {
  VxlColors **ppField = reinterpret_cast<VxlColors **>(pField);
  VxlColors **ppSave = reinterpret_cast<VxlColors **>(pSave);
  assert(*ppField == nullptr);
  *ppField = *ppSave;
  *ppSave = nullptr;
}

void colorsFree(ClientData, Tk_Window, char *pField) {
  VxlColors **ppField = reinterpret_cast<VxlColors **>(pField);
  if (*ppField == nullptr) return;
  VxlDecrRefCount((*ppField)->pValue);
  VxlFree(*ppField);
  *ppField = nullptr;
}

} /* namespace */

const Tk_ObjCustomOption colorsOption = {
    "colors", colorsSet, colorsGet, colorsRestore, colorsFree, nullptr,
};

/*
 * VxlColorMaterialBegin / VxlColorMaterialEnd --
 *   While lighting is on, makes the colours given with the vertices the ambient and
 *   diffuse material of both faces; VxlColorMaterialEnd stops that (the material then
 *   keeps the last colour until the next item sets its own).
 */
void VxlColorMaterialBegin() {
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
}

void VxlColorMaterialEnd() {
  glDisable(GL_COLOR_MATERIAL);
}
