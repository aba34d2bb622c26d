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
 * readColors --
 *   Reads the list of colours into a block holding the count, whether any colour's alpha
 *   is below 1, and the four floats of each colour; the empty list means none (the item's
 *   -color then counts). A colour that does not parse fails the whole option with its own
 *   message.
 */
int readColors(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pValue, VxlColors **ppColors) {
  Tcl_Size nElem;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(interp, pValue, &nElem, &apElem) != TCL_OK) return TCL_ERROR;
  if (nElem == 0) return TCL_OK;
  VxlAllocGuard block(VxlAlloc(static_cast<int>(sizeof(VxlColors) + 16 * nElem)));
  VxlColors *pNew = static_cast<VxlColors *>(block.z);
  pNew->nColor = static_cast<int>(nElem);
  pNew->isTranslucent = 0;
  pNew->aRgba = reinterpret_cast<float *>(pNew + 1);
  VxlColorReader reader;
  VxlColorReaderInit(&reader, tkwin);
  for (Tcl_Size i = 0; i < nElem; i++) {
    VxlColor color;
    if (VxlReadColor(&reader, interp, apElem[i], &color) != TCL_OK) return TCL_ERROR;
    memcpy(&pNew->aRgba[4 * i], &color.red, 4 * sizeof(float));
    if (color.alpha < 1.0f) pNew->isTranslucent = 1;
  }
  *ppColors = static_cast<VxlColors *>(block.release());
  return TCL_OK;
}

} /* namespace */

const Tk_ObjCustomOption colorsOption =
    VxlFormOption<VxlValueBlock<VxlColors, readColors>>::type("colors");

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
