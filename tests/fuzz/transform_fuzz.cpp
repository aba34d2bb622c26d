/*
 * Fuzz target of the transform compiler. The first byte picks how the rest, a transform
 * script, is used: compiled without a camera and applied to vertices (as
 * ::voxlane::transform does), compiled against a widget's camera (its camera words, and
 * lookat and zoomto, which run a search over the widget's items), or applied to that
 * camera with "transform -camera" (the camera is put back afterwards).
 *
 * Besides running clean under the sanitizers, a script must compile to a transform or
 * fail with a message, and leave the resource counts as they were.
 */
#include <string>

#include "fuzz.h"

namespace {

const char *const zFixture =
    "voxlane .w -cameralocation {0 0 10}\n"
    "pack .w\n"
    "update\n"
    ".w create polygon {-1 -1 0 1 -1 0 1 1 0 -1 1 0} -tags {a b}\n"
    ".w create point {3 0 0} {0 3 0} -tags {a c}\n"
    ".w create line {0 0 -2 0 0 2} -tags b -hidden 1\n"
    ".w create 2dline {10 10 100 100} -tags c\n"
    "update\n";

const char *const zCamera =
    ".w configure -cameralocation {0 0 10} -cameracenter {0 0 0} -cameraup {0 1 0}";

Tcl_Interp *interp;
VxlWidget *pCanvas;

void expectMessage(const char *zWhat, Tcl_Obj *pScript) {
  if (Tcl_GetCharLength(Tcl_GetObjResult(interp)) == 0) {
    vxlFuzzFail("%s of \"%s\" failed without a message", zWhat, Tcl_GetString(pScript));
  }
}

} /* namespace */

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  interp = vxlFuzzInterp();
  vxlFuzzMust(zFixture);
  pCanvas = vxlFuzzWidget(".w");
  return 0;
}

namespace {

/* One input, run by LLVMFuzzerTestOneInput below. */
void runInput(const uint8_t *aData, size_t nData) {
  VxlFuzzInput input(aData, nData, "nwc", 0);
  Tcl_Obj *pScript = input.pText;
  if (input.iMode == 2) {
    Tcl_Obj *apWord[] = {Tcl_NewStringObj(".w", -1), Tcl_NewStringObj("transform", -1),
                         Tcl_NewStringObj("-camera", -1), Tcl_NewStringObj("c", -1), pScript};
    for (Tcl_Obj *p : apWord) Tcl_IncrRefCount(p);
    if (Tcl_EvalObjv(interp, 5, apWord, 0) != TCL_OK) expectMessage("transform -camera", pScript);
    for (Tcl_Obj *p : apWord) Tcl_DecrRefCount(p);
    vxlFuzzMust(zCamera);
    vxlFuzzMust("update idletasks");
  } else {
    VxlTransform *pTransform =
        VxlTransformCompile(interp, input.iMode == 0 ? nullptr : pCanvas, pScript);
    if (pTransform == nullptr) {
      expectMessage("compiling", pScript);
    } else {
      VxlVertex aVertex[] = {{0, 0, 0}, {1, 2, 3}, {-1e30f, 0, 1e-30f}};
      for (VxlVertex &v : aVertex) VxlTransformApply(pTransform, &v);
      double aMatrix[16];
      VxlTransformToMatrix(pTransform, aMatrix);
      VxlTransformDelete(pTransform);
    }
  }
  Tcl_ResetResult(interp);
}

} /* namespace */

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t nData) {
  vxlFuzzRunCounted(runInput, aData, nData, "transform");
  return 0;
}
