/*
 * Shared parts of the fuzz targets: an interpreter with Tk and the package loaded, the
 * widgets the targets work on, and the checks every target makes after each input.
 *
 * Each target defines LLVMFuzzerInitialize and LLVMFuzzerTestOneInput. Built for libFuzzer
 * (clang, -DVOXLANE_FUZZ=ON) the fuzzer drives them; otherwise fuzz_main.cpp replays the
 * corpus files or folders given on the command line through them.
 */
#ifndef VXLFUZZ_H
#define VXLFUZZ_H

#include <cstddef>
#include <cstdint>

#include "vxlbase.h"
#include "vxlitem.h"
#include "vxlregistry.h"
#include "vxlres.h"
#include "vxlsearch.h"
#include "vxltransform.h"
#include "vxlwidget.h"

extern "C" int LLVMFuzzerInitialize(int *pArgc, char ***pArgv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t nData);

/* The interpreter, made on the first call: Tcl, Tk (needs an X display) and Voxlane. A
 * failure to make it ends the process with a message. */
Tcl_Interp *vxlFuzzInterp();

/* Evaluates a script of the fixture; a failure ends the process with the message. */
void vxlFuzzMust(const char *zScript);

/* The widget record behind the widget command zPath (which must exist). */
VxlWidget *vxlFuzzWidget(const char *zPath);

/* Ends the process with the message (formatted as printf does): a target's check failed. */
[[noreturn]] void vxlFuzzFail(const char *zFormat, ...);

/*
 * Runs one input through xRun and checks that it left the resource counts as they were. A
 * widget keeps some buffers once they have grown (its list of deferred drawing requests):
 * when the counts rose, the same input runs again and must then leave them unchanged, so
 * that only what one input takes and never gives back is reported.
 */
void vxlFuzzRunCounted(void (*xRun)(const uint8_t *, size_t), const uint8_t *aData, size_t nData,
                       const char *zWhat);

/*
 * An input split the way the targets read it: the first byte picks one of the modes, one
 * per letter of zLetters (a letter its own mode, any other byte its value modulo their
 * number), or with a count of modes instead of letters one of nMode (a digit by its value,
 * any other byte modulo nMode); with nSecond > 0 the second byte picks one of nSecond settings (a
 * digit by its value, any other byte modulo nSecond). The rest is the text.
 */
struct VxlFuzzInput {
  int iMode;
  int iSetting;
  Tcl_Obj *pText; /* held by the input; released by its destructor */

  VxlFuzzInput(const uint8_t *aData, size_t nData, const char *zLetters, int nSecond);
  VxlFuzzInput(const uint8_t *aData, size_t nData, int nMode, int nSecond);
  ~VxlFuzzInput();
  VxlFuzzInput(const VxlFuzzInput &) = delete;
  void split(const uint8_t *aData, size_t nData, const char *zLetters, int nMode, int nSecond);
  VxlFuzzInput &operator=(const VxlFuzzInput &) = delete;
};

#endif
