/*
 * vxllimit.h --
 *
 *   Checked picture sizes and trapped X errors.
 */
#ifndef VXLLIMIT_H
#define VXLLIMIT_H

#include <tcl.h>
#include <tk.h>

/* The largest block the guarded allocator hands out: an int count, with room left for the
 * guards around it. */
enum { VXL_MAX_BLOCK = 2147483647 - 64 };

/* Room an item's block keeps below VXL_MAX_BLOCK for the tag links made with it. */
enum { VXL_BLOCK_SLACK = 1 << 20 };

int VxlPictureBytes(int width, int height, int nPixelBytes);
int VxlItemBytes(Tcl_Interp *interp, long long nByte);

/*
 * While a VxlXTrap lives, X errors of the requests made on its display are caught rather
 * than ending the process (Tk's default for an error nobody handles). isFailed() syncs with
 * the server and tells whether any request since the trap was made has failed.
 */
struct VxlXTrap {
  Display *display;
  Tk_ErrorHandler handler;
  unsigned long nStart;
  explicit VxlXTrap(Display *pDisplay);
  ~VxlXTrap();
  int isFailed();
  VxlXTrap(const VxlXTrap &) = delete;
  VxlXTrap &operator=(const VxlXTrap &) = delete;
};

#endif /* VXLLIMIT_H */
