/* Shared helpers of the unit tests. Include it after <gtest/gtest.h>: Xlib's macros
 * (None, Bool) would otherwise break GoogleTest's templates. */
#ifndef VXLTEST_H
#define VXLTEST_H

#include <string>

#include "vxlint.h"

extern Tcl_Interp *vxlTestInterp;

/* Evaluates a script in the shared interpreter; the result text goes to *pResult. */
int vxlEval(const char *zScript, std::string *pResult = nullptr);

#endif
