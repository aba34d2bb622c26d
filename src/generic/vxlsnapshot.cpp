/*
 * vxlsnapshot.cpp --
 *
 *   ::voxlane::snapshot: the picture a widget presents, put into a Tk photo image; or, at
 *   another size or for a widget whose window is not mapped, the same scene drawn with the
 *   same camera into an off-screen picture of the platform layer.
 */
#include "vxldraw.h"
#include "vxllimit.h"
#include "vxlplat.h"
#include "vxlres.h"
#include "vxltext.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cstring>

namespace {

/*
 * readPresented --
 *   Brings the mapped widget's picture up to date and reads exactly what it presents
 *   (scene and overlay, in every saveunder mode) into aRgba, width x height as the window.
 *   Returns TCL_ERROR with a message when the picture cannot be read.
 */
int readPresented(Tcl_Interp *interp, VxlWidget *pCanvas, int width, int height,
                  unsigned char *aRgba) {
  Tk_Window tkwin = pCanvas->tkwin;
  /* Serve what is pending, so that the picture read is the one the widget shows. Without a
   * pixmap the full redraw below, which is read back, serves it. */
  int isPixmapMode = pCanvas->options.saveunder != SAVEUNDER_NONE;
  if (pCanvas->eState != STATE_NONE) {
    Tcl_CancelIdleCall(VxlDrawIdleProc, pCanvas);
    if (isPixmapMode) {
      VxlDrawServe(pCanvas);
    } else {
      pCanvas->eState = STATE_NONE;
    }
  }
  if (isPixmapMode && (pCanvas->pixmap == None || pCanvas->pixmapwidth != width ||
                       pCanvas->pixmapheight != height)) {
    pCanvas->eState = STATE_REDRAW_ALL;
    VxlDrawServe(pCanvas);
  }
  if (isPixmapMode && pCanvas->pixmap != None) {
    VxlXTrap trap(Tk_Display(tkwin));
    if (!VxlpPixmapToRgba(tkwin, pCanvas->pixmap, pCanvas->pixmapwidth, pCanvas->pixmapheight,
                          aRgba)) {
      Tcl_SetObjResult(interp, Tcl_NewStringObj("voxlane: couldn't read the picture", -1));
      return TCL_ERROR;
    }
  } else {
    /* The frame is drawn and read before it is presented: the buffer shown cannot be read
     * back reliably once it has been swapped. */
    VxlpMakeCurrent(pCanvas->context);
    VxlDrawScene(pCanvas, aRgba);
  }
  return TCL_OK;
}

/*
 * readOffscreen --
 *   Draws the widget's scene and overlay into an off-screen picture of width x height
 *   pixels, with as many samples a pixel as the window has, and reads it (resolved) into
 *   aRgba. At a scale other than 1 the picture is a figure (VxlDrawPass.scale). The
 *   window's own picture, its pending redraw and the overlay's -width and -height stay as
 *   they were. Returns TCL_ERROR with a message when the renderer cannot provide the
 *   picture.
 */
int readOffscreen(Tcl_Interp *interp, VxlWidget *pCanvas, const char *zPath, int width, int height,
                  double scale, unsigned char *aRgba) {
  GLint nSamples = 0;
  if (VxlpMakeCurrentForRelease(pCanvas->context)) glGetIntegerv(GL_SAMPLES, &nSamples);
  const char *zError = nullptr;
  VxlOffscreen *pOffscreen =
      VxlpOffscreenCreate(pCanvas->context, width, height, nSamples, &zError);
  if (pOffscreen == nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("voxlane widget \"%s\" cannot be drawn at %dx%d: %s",
                                           zPath, width, height, zError));
    return TCL_ERROR;
  }
  int wOption = pCanvas->options.width, hOption = pCanvas->options.height;
  /* In the pixmap modes only off-screen pictures draw texts with OpenGL: an atlas that
   * this picture made goes with it, so that the snapshot leaves no texture behind. */
  int hadAtlas = pCanvas->pAtlas != nullptr;
  {
    /* The pass's picture size is what VxlPictureSize, and so the projection, follow. */
    VxlDrawPass pass = {};
    pass.offscreenWidth = width;
    pass.offscreenHeight = height;
    pass.pOffscreen = pOffscreen;
    pass.scale = scale;
    VxlCallScope<VxlDrawPass> scope(&pCanvas->pPass, &pass);
    VxlDrawScene(pCanvas, aRgba);
  }
  pCanvas->options.width = wOption;
  pCanvas->options.height = hOption;
  VxlpOffscreenDelete(pOffscreen);
  if (!hadAtlas) VxlLabelAtlasFree(pCanvas);
  return TCL_OK;
}

/* The greatest -scale: a figure up to a hundred times the window's pixels, which keeps
 * the fonts' sizes and the lines' widths within what Tk and the renderer take. */
constexpr double SCALE_LIMIT = 100.0;

} /* namespace */

/*
 * VxlGetFigureScale --
 *   Reads a -scale value, a number above 0 and at most SCALE_LIMIT, into *pScale. Returns
 *   TCL_ERROR with a message otherwise (also for NaN), leaving *pScale alone.
 */
int VxlGetFigureScale(Tcl_Interp *interp, Tcl_Obj *pValue, double *pScale) {
  double scale;
  if (Tcl_GetDoubleFromObj(interp, pValue, &scale) != TCL_OK) return TCL_ERROR;
  /* Written so that NaN fails too. */
  if (!(scale > 0.0 && scale <= SCALE_LIMIT)) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad -scale \"%s\": must be a number above 0 "
                                           "and at most %g",
                                           Tcl_GetString(pValue), SCALE_LIMIT));
    return TCL_ERROR;
  }
  *pScale = scale;
  return TCL_OK;
}

namespace {

/* What the options after the photo name ask for. */
struct SnapshotOptions {
  int width, height; /* the picture's size (left alone when absent) */
  int hasSize;       /* -width or -height was given */
  double scale;      /* -scale, 1 when absent */
};

/*
 * parseOptions --
 *   Reads the -width, -height and -scale pairs after the photo name into *pOptions.
 *   Returns TCL_ERROR with a message on a bad pair.
 */
int parseOptions(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], SnapshotOptions *pOptions) {
  static const char *const azOption[] = {"-width", "-height", "-scale", nullptr};
  enum { OPTION_WIDTH, OPTION_HEIGHT, OPTION_SCALE };
  for (int i = 0; i < objc; i += 2) {
    int iOption;
    if (Tcl_GetIndexFromObj(interp, objv[i], azOption, "option", 0, &iOption) != TCL_OK) {
      return TCL_ERROR;
    }
    if (i + 1 == objc) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("value for \"%s\" missing", azOption[iOption]));
      return TCL_ERROR;
    }
    const char *zValue = Tcl_GetString(objv[i + 1]);
    if (iOption == OPTION_SCALE) {
      if (VxlGetFigureScale(interp, objv[i + 1], &pOptions->scale) != TCL_OK) return TCL_ERROR;
      continue;
    }
    int n;
    if (Tcl_GetIntFromObj(interp, objv[i + 1], &n) != TCL_OK) return TCL_ERROR;
    if (n <= 0) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad %s \"%s\": must be a positive number of pixels",
                                             azOption[iOption], zValue));
      return TCL_ERROR;
    }
    *(iOption == OPTION_WIDTH ? &pOptions->width : &pOptions->height) = n;
    pOptions->hasSize = 1;
  }
  return TCL_OK;
}

} /* namespace */

/*
 * VxlSnapshotCommand --
 *   ::voxlane::snapshot pathName photoName ?-width W? ?-height H? ?-scale S?
 *   Puts the widget's picture into the photo image, resized to it. Without a size or a
 *   scale, a mapped widget gives exactly what it presents, at the window's size; with
 *   -width or -height, a -scale other than 1, or for a widget whose window is not mapped,
 *   the scene is drawn off-screen with the same camera at W x H (by default the window's
 *   size, or the size it asks for while it is not mapped), the overlay items at their pixel
 *   positions times S, with line widths, point sizes and fonts S times theirs. Nothing is
 *   changed on an error.
 */
int VxlSnapshotCommand(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlLedgerScope scope(VxlLedgerOf(interp));
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 1, objv,
                     "pathName photoName ?-width pixels? ?-height pixels? ?-scale factor?");
    return TCL_ERROR;
  }
  const char *zPath = Tcl_GetString(objv[1]);
  Tcl_CmdInfo info;
  if (!Tcl_GetCommandInfo(interp, zPath, &info) || info.objProc != VxlWidgetCommand) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("\"%s\" is not a voxlane widget", zPath));
    return TCL_ERROR;
  }
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  Tk_PhotoHandle photo = Tk_FindPhoto(interp, Tcl_GetString(objv[2]));
  if (photo == nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("image \"%s\" doesn't exist or is not a photo image",
                                           Tcl_GetString(objv[2])));
    return TCL_ERROR;
  }
  Tk_Window tkwin = pCanvas->tkwin;
  int isMapped = Tk_IsMapped(tkwin);
  SnapshotOptions options = {0, 0, 0, 1.0};
  VxlWindowSize(pCanvas, &options.width, &options.height);
  if (parseOptions(interp, objc - 3, objv + 3, &options) != TCL_OK) return TCL_ERROR;
  int width = options.width, height = options.height;
  if (pCanvas->context == nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("voxlane widget \"%s\" has no GL context", zPath));
    return TCL_ERROR;
  }
  int isOffscreen = options.hasSize || options.scale != 1.0 || !isMapped;
  if (!isOffscreen && !VxlpMakeCurrent(pCanvas->context)) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("voxlane widget \"%s\" is not mapped", zPath));
    return TCL_ERROR;
  }
  int nByte = VxlPictureBytes(width, height, 4);
  if (nByte < 0) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("voxlane widget \"%s\" is too large to snapshot "
                                           "(%dx%d pixels)",
                                           zPath, width, height));
    return TCL_ERROR;
  }

  VxlAllocGuard frame(VxlAlloc(nByte));
  unsigned char *aRgba = static_cast<unsigned char *>(frame.z);
  int rc = isOffscreen ? readOffscreen(interp, pCanvas, zPath, width, height, options.scale, aRgba)
                       : readPresented(interp, pCanvas, width, height, aRgba);
  if (rc != TCL_OK) return rc;

  Tk_PhotoImageBlock block;
  block.pixelPtr = aRgba;
  block.width = width;
  block.height = height;
  block.pitch = width * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  if (Tk_PhotoSetSize(interp, photo, width, height) != TCL_OK) return TCL_ERROR;
  return Tk_PhotoPutBlock(interp, photo, &block, 0, 0, width, height, TK_PHOTO_COMPOSITE_SET);
}
