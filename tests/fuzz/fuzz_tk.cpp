/*
 * The interpreter, widgets and checks that the fuzz targets share (see fuzz.h).
 */
#include <tk.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz.h"

namespace {

// Null until the first vxlFuzzInterp call, then the same interpreter for the rest of the process.
Tcl_Interp *interp = nullptr;

} /* namespace */

// interp is set before the setup script runs, so the nested call that vxlFuzzMust makes returns at
// the first line instead of recursing.
Tcl_Interp *vxlFuzzInterp() {
  if (interp != nullptr) return interp;
  Tcl_FindExecutable(nullptr);
  interp = Tcl_CreateInterp();
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK || Voxlane_Init(interp) != TCL_OK) {
    vxlFuzzFail("cannot load Tk and the package: %s", Tcl_GetStringResult(interp));
  }
  /* Background errors would otherwise go to a dialog. */
  vxlFuzzMust("proc bgerror {message} {}; wm geometry . 400x300+0+0; update");
  return interp;
}

void vxlFuzzMust(const char *zScript) {
  if (Tcl_Eval(vxlFuzzInterp(), zScript) != TCL_OK) {
    vxlFuzzFail("fixture script failed: %s\n%s", Tcl_GetStringResult(interp), zScript);
  }
}

// zPath must name a voxlane widget, since the cast takes the command's client data as it is.
VxlWidget *vxlFuzzWidget(const char *zPath) {
  Tcl_CmdInfo info;
  if (!Tcl_GetCommandInfo(vxlFuzzInterp(), zPath, &info)) vxlFuzzFail("no widget %s", zPath);
  return static_cast<VxlWidget *>(info.objClientData);
}

void vxlFuzzFail(const char *zFormat, ...) {
  va_list ap;
  va_start(ap, zFormat);
  fprintf(stderr, "fuzz check failed: ");
  vfprintf(stderr, zFormat, ap);
  fprintf(stderr, "\n");
  va_end(ap);
  // Callers rely on this never returning: vxlFuzzWidget reads info right after its check.
  abort();
}

namespace {

struct Counts {
  int aCount[RES_COUNT];
};

Counts counts() {
  Counts c;
  for (int i = 0; i < RES_COUNT; i++) c.aCount[i] = VxlResCount(i);
  return c;
}

int sameCounts(const Counts &a, const Counts &b) {
  for (int i = 0; i < RES_COUNT; i++) {
    if (a.aCount[i] != b.aCount[i]) return 0;
  }
  return 1;
}

} /* namespace */

// A first run may fill caches that stay, so a changed count alone is no failure; only one that
// changes again on the same input is. Counts of 5, 7, 7 pass, while 5, 7, 9 fail.
void vxlFuzzRunCounted(void (*xRun)(const uint8_t *, size_t), const uint8_t *aData, size_t nData,
                       const char *zWhat) {
  Counts before = counts();
  xRun(aData, nData);
  Counts after = counts();
  if (sameCounts(before, after)) return;
  xRun(aData, nData);
  Counts again = counts();
  for (int i = 0; i < RES_COUNT; i++) {
    if (again.aCount[i] != after.aCount[i]) {
      vxlFuzzFail("%s: resource kind %d went from %d to %d, then to %d when run again", zWhat, i,
                  before.aCount[i], after.aCount[i], again.aCount[i]);
    }
  }
}

namespace {

/* The mode a first byte picks: a letter of zLetters its own, a digit by its value among
 * nMode modes without letters, any other byte its value modulo the number of modes. */
int modeOf(uint8_t c, const char *zLetters, int nMode) {
  if (zLetters != nullptr) {
    // strchr would match the terminator for a zero byte and give an index one past the last mode.
    const char *zAt = c != 0 ? strchr(zLetters, c) : nullptr;
    if (zAt != nullptr) return static_cast<int>(zAt - zLetters);
    return c % static_cast<int>(strlen(zLetters));
  }
  // With nMode 3, '7' gives 7 % 3 = 1.
  return (c >= '0' && c <= '9' ? c - '0' : c) % nMode;
}

} /* namespace */

// With the letters "fsadxcqbt" and nSecond 7, "a3all" gives mode 2, setting 3 and the text "all".
// Empty input gives zeros and an empty text.
void VxlFuzzInput::split(const uint8_t *aData, size_t nData, const char *zLetters, int nMode,
                         int nSecond) {
  size_t iText = 0;
  iMode = 0;
  iSetting = 0;
  if (iText < nData) {
    iMode = modeOf(aData[iText], zLetters, nMode);
    iText++;
  }
  if (nSecond > 0 && iText < nData) {
    int c = aData[iText];
    iSetting = (c >= '0' && c <= '9' ? c - '0' : c) % nSecond;
    iText++;
  }
  pText = Tcl_NewStringObj(reinterpret_cast<const char *>(aData) + iText,
                           static_cast<int>(nData - iText));
  // This reference keeps the text alive while commands take and drop their own; the destructor
  // releases it.
  Tcl_IncrRefCount(pText);
}

VxlFuzzInput::VxlFuzzInput(const uint8_t *aData, size_t nData, const char *zLetters, int nSecond) {
  // nMode goes unused here as long as zLetters is not null.
  split(aData, nData, zLetters, 0, nSecond);
}

VxlFuzzInput::VxlFuzzInput(const uint8_t *aData, size_t nData, int nMode, int nSecond) {
  split(aData, nData, nullptr, nMode, nSecond);
}

VxlFuzzInput::~VxlFuzzInput() {
  Tcl_DecrRefCount(pText);
}
