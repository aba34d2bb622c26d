/*
 * vxlsnapshot.cpp --
 *
 *   ::voxlane::snapshot: the picture a widget presents, put into a Tk photo image.
 */
#include "vxlint.h"

/*
 * VxlSnapshotCommand --
 *   ::voxlane::snapshot pathName photoName
 *   Brings the widget's picture up to date and puts exactly what it presents (scene and
 *   overlay) into the photo image, sized to the window. Nothing is changed on an error.
 */
int VxlSnapshotCommand(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  if (objc != 3) {
    Tcl_WrongNumArgs(interp, 1, objv, "pathName photoName");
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
  if (pCanvas->context == nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("voxlane widget \"%s\" has no GL context", zPath));
    return TCL_ERROR;
  }
  Tk_Window tkwin = pCanvas->tkwin;
  if (!Tk_IsMapped(tkwin) || !VxlpMakeCurrent(pCanvas->context)) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("voxlane widget \"%s\" is not mapped", zPath));
    return TCL_ERROR;
  }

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
  int width = Tk_Width(tkwin), height = Tk_Height(tkwin);
  VxlAllocGuard frame(VxlAlloc(width * height * 4));
  unsigned char *aRgba = static_cast<unsigned char *>(frame.z);
  if (isPixmapMode && (pCanvas->pixmap == None || pCanvas->pixmapwidth != width ||
                       pCanvas->pixmapheight != height)) {
    pCanvas->eState = STATE_REDRAW_ALL;
    VxlDrawServe(pCanvas);
  }
  if (isPixmapMode && pCanvas->pixmap != None) {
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
