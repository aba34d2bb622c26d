/*
 * vxlcolormap.cpp --
 *
 *   Colour maps: a map read from an option value (one of the named maps, whose entries
 *   vxlcolormaptable.cpp holds, or a list of colours, whose entries get a block of their
 *   own), the colours of scalar values in a map, and the ::voxlane::colormap command that
 *   lists the named maps and samples any map.
 */
#include "vxlcolormap.h"
#include "vxlcolormaptable.h"
#include "vxlcolorwords.h"
#include "vxloptions.h"
#include "vxlres.h"

#include <cmath>

namespace {

/* The most colours one `get` gives: far more than a picture tells apart, and few enough
 * that the result stays a few megabytes whatever count a script asks for. */
constexpr int MAX_SAMPLES = 65536;

/* Looks pValue up among the names, exactly; on failure the message ("bad colormap "x":
 * must be cividis, ..., or viridis") goes to interp when it is not null. */
int findNamed(Tcl_Interp *interp, Tcl_Obj *pValue, int *piMap) {
  return Tcl_GetIndexFromObjStruct(interp, pValue, vxlColormapTables, sizeof(VxlColormapTable),
                                   "colormap", TCL_EXACT, piMap);
}

/* Whether pValue reads as one colour for tkwin (no message is left). */
int isOneColor(Tk_Window tkwin, Tcl_Obj *pValue) {
  VxlColorReader reader;
  VxlColorReaderInit(&reader, tkwin);
  VxlColor color;
  return VxlReadColor(&reader, nullptr, pValue, &color) == TCL_OK;
}

void oneColorMessage(Tcl_Interp *interp, Tcl_Obj *pValue) {
  if (interp == nullptr) return;
  Tcl_SetObjResult(interp,
                   Tcl_ObjPrintf("bad colormap \"%s\": must be a colormap name or a list of two "
                                 "or more colors",
                                 Tcl_GetString(pValue)));
}

/*
 * readColorList --
 *   Reads the nElem (at least 2) colours of apElem, for tkwin's colormap, into a block of
 *   entries and makes *pMap the map of them; a colour's alpha is left out. On failure
 *   leaves the colour's message in interp (when not null) and leaves *pMap alone.
 */
int readColorList(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Size nElem, Tcl_Obj **apElem,
                  VxlColormap *pMap) {
  assert(nElem >= 2);
  if (nElem > INT_MAX / 3) {
    if (interp != nullptr) {
      Tcl_SetObjResult(interp, Tcl_NewStringObj("too many colors for one colormap", -1));
    }
    return TCL_ERROR;
  }
  VxlAllocGuard block(VxlAlloc(static_cast<int>(3 * nElem)));
  unsigned char *aRgb = static_cast<unsigned char *>(block.z);
  VxlColorReader reader;
  VxlColorReaderInit(&reader, tkwin);
  for (Tcl_Size i = 0; i < nElem; i++) {
    VxlColor color;
    if (VxlReadColor(&reader, interp, apElem[i], &color) != TCL_OK) return TCL_ERROR;
    aRgb[3 * i] = VxlColorByte(color.red);
    aRgb[3 * i + 1] = VxlColorByte(color.green);
    aRgb[3 * i + 2] = VxlColorByte(color.blue);
  }
  pMap->nEntry = static_cast<int>(nElem);
  pMap->aOwn = static_cast<unsigned char *>(block.release());
  pMap->aRgb = pMap->aOwn;
  return TCL_OK;
}

/*
 * placeOf --
 *   The place of value v in the range from lo to hi, from 0 (lo) to 1 (hi), clamped. NaN
 *   values, and every value of a range with an end that is not finite, are at 0; lo == hi
 *   puts every other value at 0.5. A range too wide for a double's difference is measured
 *   in halves.
 */
double placeOf(double v, double lo, double hi) {
  if (v != v) return 0.0;
  if (lo == hi) return 0.5;
  if (!std::isfinite(lo) || !std::isfinite(hi)) return 0.0;
  double span = hi - lo;
  double t = std::isinf(span) ? (0.5 * v - 0.5 * lo) / (0.5 * hi - 0.5 * lo) : (v - lo) / span;
  if (!(t > 0.0)) return 0.0;
  return t < 1.0 ? t : 1.0;
}

/* Writes the colour at place t (0 to 1) of the map to aRgba, four bytes with alpha 255. */
void colorAt(const VxlColormap *pMap, double t, unsigned char *aRgba) {
  double pos = t * (pMap->nEntry - 1);
  int i = static_cast<int>(pos);
  if (i > pMap->nEntry - 2) i = pMap->nEntry - 2;
  double f = pos - i;
  const unsigned char *a = &pMap->aRgb[3 * i];
  for (int c = 0; c < 3; c++) {
    double lower = a[c];
    double upper = a[c + 3];
    aRgba[c] = static_cast<unsigned char>(lower + (upper - lower) * f + 0.5);
  }
  aRgba[3] = 255;
}

/* Releases the map it holds on every path out of a function. */
struct ColormapGuard {
  VxlColormap map = {0, nullptr, nullptr};
  ColormapGuard() = default;
  ~ColormapGuard() {
    VxlColormapRelease(&map);
  }
  ColormapGuard(const ColormapGuard &) = delete;
  ColormapGuard &operator=(const ColormapGuard &) = delete;
};

/*
 * getColors --
 *   ::voxlane::colormap get map ?count?: count colours (256 by default) spaced evenly over
 *   the map from its low end to its high end, each a list of red, green and blue from 0 to
 *   1; one colour is the map's middle.
 */
int getColors(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  if (objc != 3 && objc != 4) {
    Tcl_WrongNumArgs(interp, 2, objv, "map ?count?");
    return TCL_ERROR;
  }
  ColormapGuard guard;
  if (VxlColormapFromObj(interp, Tk_MainWindow(interp), objv[2], &guard.map) != TCL_OK) {
    return TCL_ERROR;
  }
  int nColor = VXL_NAMED_ENTRIES;
  if (objc == 4 && (Tcl_GetIntFromObj(nullptr, objv[3], &nColor) != TCL_OK || nColor < 1 ||
                    nColor > MAX_SAMPLES)) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad count \"%s\": must be an integer from 1 to %d",
                                           Tcl_GetString(objv[3]), MAX_SAMPLES));
    return TCL_ERROR;
  }
  /* Every colour's components come from one object for each byte value. */
  Tcl_Obj *apByte[256] = {};
  Tcl_Obj *pResult = Tcl_NewListObj(0, nullptr);
  constexpr int N_CHUNK = 256;
  double aValue[N_CHUNK];
  unsigned char aRgba[4 * N_CHUNK];
  for (int iFirst = 0; iFirst < nColor; iFirst += N_CHUNK) {
    int n = nColor - iFirst < N_CHUNK ? nColor - iFirst : N_CHUNK;
    for (int k = 0; k < n; k++) aValue[k] = iFirst + k;
    VxlColormapMap(&guard.map, 0.0, nColor - 1, aValue, n, 1, aRgba);
    for (int k = 0; k < n; k++) {
      Tcl_Obj *apComponent[3];
      for (int c = 0; c < 3; c++) {
        unsigned char b = aRgba[4 * k + c];
        if (apByte[b] == nullptr) apByte[b] = Tcl_NewDoubleObj(b / 255.0);
        apComponent[c] = apByte[b];
      }
      Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewListObj(3, apComponent));
    }
  }
  Tcl_SetObjResult(interp, pResult);
  return TCL_OK;
}

} /* namespace */

int VxlColormapCount() {
  return vxlColormapTableCount;
}

const char *VxlColormapName(int i) {
  assert(i >= 0 && i < vxlColormapTableCount);
  return vxlColormapTables[i].zName;
}

/*
 * VxlColormapFromObj --
 *   A map's name (exactly) gives its constant entries; a list of two or more colours gives
 *   a block of their bytes. The errors: Tcl's message for a value that is not a list, the
 *   colour's message for a colour of a list that does not read, "bad colormap "x": must
 *   be a colormap name or a list of two or more colors" for one colour, and Tk's message
 *   that lists the names for anything else.
 */
int VxlColormapFromObj(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pValue, VxlColormap *pMap) {
  int iMap;
  if (findNamed(nullptr, pValue, &iMap) == TCL_OK) {
    pMap->nEntry = VXL_NAMED_ENTRIES;
    pMap->aRgb = vxlColormapTables[iMap].aRgb;
    pMap->aOwn = nullptr;
    return TCL_OK;
  }
  Tcl_Size nElem;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(interp, pValue, &nElem, &apElem) != TCL_OK) return TCL_ERROR;
  if (nElem >= 2 && tkwin == nullptr) {
    if (interp != nullptr) {
      Tcl_SetObjResult(interp,
                       Tcl_NewStringObj("can't read colors: this isn't a Tk application", -1));
    }
    return TCL_ERROR;
  }
  if (nElem >= 2) {
    if (readColorList(interp, tkwin, nElem, apElem, pMap) == TCL_OK) return TCL_OK;
    /* Three or four numbers are one colour, not a list of them. */
    if (nElem <= 4 && isOneColor(tkwin, pValue)) oneColorMessage(interp, pValue);
    return TCL_ERROR;
  }
  if (nElem == 1 && tkwin != nullptr && isOneColor(tkwin, apElem[0])) {
    oneColorMessage(interp, pValue);
    return TCL_ERROR;
  }
  return findNamed(interp, pValue, &iMap);
}

void VxlColormapRelease(VxlColormap *pMap) {
  VxlFree(pMap->aOwn);
  pMap->nEntry = 0;
  pMap->aRgb = nullptr;
  pMap->aOwn = nullptr;
}

/*
 * VxlColormapMap --
 *   The colour of each value is the map's at the value's place in the range (placeOf),
 *   interpolated between the two entries about it. lo > hi turns the map around: lo still
 *   takes the low end's colour.
 */
void VxlColormapMap(const VxlColormap *pMap, double lo, double hi, const double *aValue, int n,
                    int nStride, unsigned char *aRgba) {
  assert(pMap->nEntry >= 2 && pMap->aRgb != nullptr);
  for (int k = 0; k < n; k++) {
    colorAt(pMap, placeOf(aValue[static_cast<size_t>(k) * nStride], lo, hi), &aRgba[4 * k]);
  }
}

/*
 * VxlColormapCommand --
 *   ::voxlane::colormap names: the names of the maps, in alphabetical order.
 *   ::voxlane::colormap get map ?count?: colours sampled evenly over a map (getColors).
 */
int VxlColormapCommand(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlLedgerScope scope(VxlLedgerOf(interp));
  static const char *const azSub[] = {"get", "names", nullptr};
  enum { SUB_GET, SUB_NAMES };
  if (objc < 2) {
    Tcl_WrongNumArgs(interp, 1, objv, "subcommand ?arg ...?");
    return TCL_ERROR;
  }
  int iSub;
  if (Tcl_GetIndexFromObj(interp, objv[1], azSub, "subcommand", 0, &iSub) != TCL_OK) {
    return TCL_ERROR;
  }
  if (iSub == SUB_GET) return getColors(interp, objc, objv);
  if (objc != 2) {
    Tcl_WrongNumArgs(interp, 2, objv, nullptr);
    return TCL_ERROR;
  }
  Tcl_Obj *pResult = Tcl_NewListObj(0, nullptr);
  for (int i = 0; i < VxlColormapCount(); i++) {
    Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewStringObj(VxlColormapName(i), -1));
  }
  Tcl_SetObjResult(interp, pResult);
  return TCL_OK;
}
