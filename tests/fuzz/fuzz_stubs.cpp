/* Binds the Tcl stub table that the package's code calls through, for the fuzz target,
 * which runs without Tk. */
#include <tcl.h>

int vxlFuzzInitStubs(Tcl_Interp *interp) {
  return Tcl_InitStubs(interp, "8.6", 0) != nullptr ? 0 : 1;
}
