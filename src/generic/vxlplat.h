/*
 * vxlplat.h --
 *
 *   The platform layer that src/unix/ implements: the only functions that choose visuals, make
 *   native windows, talk to the GL window-system binding or convert X images.
 */
#ifndef VXLPLAT_H
#define VXLPLAT_H

#include "vxlbase.h"

#include <cstdio>

/* vxlunixgl.cpp: native windows and GL contexts. */

/*
 * These are the only functions that choose GL visuals, create native windows, or talk to
 * the GL window-system binding.
 *
 * VxlpMakeWindow     Creates and maps the native child window of tkwin under parent. When a
 *                    GL-capable visual exists it is chosen first and given to Tk, so the
 *                    window is made with it; *ppNative receives the record of that visual
 *                    (null when none was found). *pnSample is the number of samples per
 *                    pixel asked for (0: no multisampling); a multisampled visual with
 *                    that count, or else the nearest count the display offers, is chosen,
 *                    and *pnSample receives the count obtained (0 when there is none).
 *                    Returns the window; it is never None unless Xlib itself fails.
 * VxlpFreeNative     Releases what VxlpMakeWindow kept (the colormap, the visual record).
 * VxlpCreateContext  Makes a context for the native window's visual and binds it to the
 *                    window. Returns null with a static message in *pzError on failure.
 * VxlpMakeCurrent    Directs later GL calls to the context and its window; returns 0 when the
 *                    context is detached (window unmapped) or cannot be made current.
 * VxlpSetDrawable    Binds the context to its window (isBound 1) or detaches it (0).
 * VxlpSwapBuffers    Shows the drawn frame (a buffer swap, or a flush when single-buffered).
 * VxlpDrawableSize   The current size of the native window's drawable.
 * VxlpResizeWindow   Gives the native window the size.
 * VxlpCopyArea       Copies the top-left width x height of a pixmap into the native window.
 * VxlpDestroyContext Detaches and destroys the context.
 * VxlpIsCurrent      Non-zero when the context is the one that receives GL calls now.
 * VxlpMakeCurrentForRelease
 *                    Makes the context current so that objects it owns can be deleted,
 *                    also while its window is unmapped; returns 0 when that fails.
 */
Window VxlpMakeWindow(Tk_Window tkwin, Window parent, int *pnSample, VxlNative **ppNative);
void VxlpFreeNative(Tk_Window tkwin, VxlNative *pNative);
VxlContext *VxlpCreateContext(Tk_Window tkwin, VxlNative *pNative, const char **pzError);
int VxlpMakeCurrent(VxlContext *pContext);
void VxlpSetDrawable(VxlContext *pContext, int isBound);
void VxlpSwapBuffers(VxlContext *pContext);
void VxlpDrawableSize(VxlContext *pContext, int *pWidth, int *pHeight);
void VxlpResizeWindow(Tk_Window tkwin, int width, int height);
void VxlpCopyArea(Tk_Window tkwin, Pixmap pixmap, GC gc, int width, int height);
void VxlpDestroyContext(VxlContext *pContext);
int VxlpIsCurrent(VxlContext *pContext);
int VxlpMakeCurrentForRelease(VxlContext *pContext);

/* vxlunixoffscreen.cpp: off-screen pictures. */

/*
 * VxlpOffscreenLimit   The largest picture the context's renderer offers (0 x 0: none).
 * VxlpOffscreenCreate  Makes a width x height picture (RGBA and depth, nSamples samples a
 *                      pixel, 0 for one) and directs the context's drawing and reading to
 *                      it, also for an unmapped window; null with a static message in
 *                      *pzError when it cannot be had.
 * VxlpOffscreenResolve Resolves a multisampled picture into one of one sample a pixel,
 *                      which then receives the drawing and reading; once.
 * VxlpOffscreenDelete  Releases it; the context draws into its window again.
 */
struct VxlOffscreen;
void VxlpOffscreenLimit(VxlContext *pContext, int *pWidth, int *pHeight);
VxlOffscreen *VxlpOffscreenCreate(VxlContext *pContext, int width, int height, int nSamples,
                                  const char **pzError);
void VxlpOffscreenResolve(VxlOffscreen *pOffscreen);
void VxlpOffscreenDelete(VxlOffscreen *pOffscreen);

/* vxlunixpixel.cpp: X images and their pixel conversions. */

/*
 * VxlpRgbaToPixmap   Writes top-down RGBA rows into a pixmap of the window's visual.
 * VxlpPixmapToRgba   Reads a pixmap of the window's visual as top-down RGBA rows, opaque;
 *                    returns 0 when the server gives no image.
 * VxlpImagePixel     The pixel value at (x, y) of an image read with XGetImage.
 * VxlpDestroyImage   Releases an image read with XGetImage.
 * VxlpEightBitTrueColor
 *                    Non-zero when the window's visual is TrueColor with 8 bits for each
 *                    of red, green and blue.
 */
void VxlpRgbaToPixmap(Tk_Window tkwin, Pixmap pixmap, const unsigned char *aRgba, int width,
                      int height);
int VxlpPixmapToRgba(Tk_Window tkwin, Pixmap pixmap, int width, int height, unsigned char *aRgba);
unsigned long VxlpImagePixel(XImage *pImage, int x, int y);
void VxlpDestroyImage(XImage *pImage);
int VxlpEightBitTrueColor(Tk_Window tkwin);

/* vxlunixfile.cpp: files that appear whole or not at all. */

/*
 * VxlpTempFileOpen    Opens a new file for writing in the directory of zTarget, under a
 *                     name of its own; null with errno set when it cannot be made.
 * VxlpTempFileStream  Its stream.
 * VxlpTempFileRewind  Empties it to be written again; 0 with errno set on failure.
 * VxlpTempFileCommit  Closes it and renames it to zTarget; 0 with errno set when that
 *                     fails, the file then being removed. Releases the record.
 * VxlpTempFileDiscard Closes and removes it (nothing for null). Releases the record.
 */
struct VxlTempFile;
VxlTempFile *VxlpTempFileOpen(const char *zTarget);
FILE *VxlpTempFileStream(VxlTempFile *pFile);
int VxlpTempFileRewind(VxlTempFile *pFile);
int VxlpTempFileCommit(VxlTempFile *pFile);
void VxlpTempFileDiscard(VxlTempFile *pFile);

#endif /* VXLPLAT_H */
