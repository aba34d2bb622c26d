/*
 * vxllimit.cpp --
 *
 *   The limits that sizes from a script meet: the byte count of a picture, computed so that
 *   it cannot overflow, and the trap that keeps an X error caused by one of the package's
 *   own requests (a pixmap the server cannot make, say) from ending the process.
 */
#include "vxllimit.h"

#include <climits>

namespace {

/* X errors caught by every trap so far; a trap compares it before and after. */
unsigned long nXErrorCaught = 0;

int trapXError(ClientData, XErrorEvent *) {
  nXErrorCaught++;
  return 0;
}

} /* namespace */

/*
 * VxlPictureBytes --
 *   The byte count of a width x height picture of nPixelBytes bytes a pixel, or -1 when
 *   it is more than one block can hold (or a side is negative).
 */
int VxlPictureBytes(int width, int height, int nPixelBytes) {
  if (width < 0 || height < 0 || nPixelBytes < 0) return -1;
  long long nRow = static_cast<long long>(width) * nPixelBytes;
  if (height > 0 && nRow > VXL_MAX_BLOCK / height) return -1;
  return static_cast<int>(nRow * height);
}

/*
 * VxlItemBytes --
 *   nByte, the size of an item's block as its coordinates ask for it, or -1 with a message
 *   when one block cannot hold it (a script can name one long list many times over).
 */
int VxlItemBytes(Tcl_Interp *interp, long long nByte) {
  if (nByte >= 0 && nByte <= VXL_MAX_BLOCK - VXL_BLOCK_SLACK) return static_cast<int>(nByte);
  Tcl_SetObjResult(interp, Tcl_NewStringObj("too many coordinates for one item", -1));
  return -1;
}

/*
 * VxlXTrap --
 *   From construction to destruction every error of a request made on the display is
 *   caught, also when the server reports it later: the handler stays with Tk until the
 *   server has answered those requests. The handler keeps no pointer into the trap.
 */
VxlXTrap::VxlXTrap(Display *pDisplay) : display(pDisplay), nStart(nXErrorCaught) {
  handler = Tk_CreateErrorHandler(display, -1, -1, -1, trapXError, nullptr);
}

VxlXTrap::~VxlXTrap() {
  Tk_DeleteErrorHandler(handler);
}

/* Waits until the server has handled every request so far; 1 when one of them failed
 * since the trap was made. */
int VxlXTrap::isFailed() {
  XSync(display, False);
  return nXErrorCaught != nStart;
}
