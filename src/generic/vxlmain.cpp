/*
 * vxlmain.cpp --
 *
 *   The widget core: package entry, the voxlane command that makes widgets, the widget
 *   command and its dispatch, the widget's options with configure and cget, the class
 *   procedures that make the native window and its GL context, the event handler, the
 *   destruction of a widget, and the drawing pipeline that serves redraw requests.
 */
#include "vxlint.h"

#include <GL/gl.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

/* ---------------------------------------------------------------------------------------
 * The "vertex" option type: a VxlVertex owned by the option, null when there is none.
 */

int vertexOptionSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **ppValue, char *pRecord,
                    int iOffset, char *pSave, int) {
  VxlVertex **ppField = reinterpret_cast<VxlVertex **>(pRecord + iOffset);
  int nElem;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(interp, *ppValue, &nElem, &apElem) != TCL_OK) return TCL_ERROR;
  if (nElem != 3) {
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, "Vertex requires 3 coordinates", (char *)nullptr);
    return TCL_ERROR;
  }
  double aXyz[3];
  for (int i = 0; i < 3; i++) {
    if (Tcl_GetDoubleFromObj(interp, apElem[i], &aXyz[i]) != TCL_OK) return TCL_ERROR;
  }
  VxlVertex *pVertex;
  if (pSave != nullptr) {
    *reinterpret_cast<VxlVertex **>(pSave) = *ppField;
    pVertex = static_cast<VxlVertex *>(VxlAlloc(sizeof(VxlVertex)));
  } else {
    pVertex = *ppField;
    if (pVertex == nullptr) pVertex = static_cast<VxlVertex *>(VxlAlloc(sizeof(VxlVertex)));
  }
  pVertex->x = static_cast<float>(aXyz[0]);
  pVertex->y = static_cast<float>(aXyz[1]);
  pVertex->z = static_cast<float>(aXyz[2]);
  *ppField = pVertex;
  return TCL_OK;
}

Tcl_Obj *vertexOptionGet(ClientData, Tk_Window, char *pRecord, int iOffset) {
  VxlVertex *pVertex = *reinterpret_cast<VxlVertex **>(pRecord + iOffset);
  Tcl_Obj *pList = Tcl_NewObj();
  if (pVertex != nullptr) {
    Tcl_ListObjAppendElement(nullptr, pList, Tcl_NewDoubleObj(pVertex->x));
    Tcl_ListObjAppendElement(nullptr, pList, Tcl_NewDoubleObj(pVertex->y));
    Tcl_ListObjAppendElement(nullptr, pList, Tcl_NewDoubleObj(pVertex->z));
  }
  return pList;
}

void vertexOptionRestore(ClientData, Tk_Window, char *pField, char *pSave) {
  assert(pField && pSave);
  VxlVertex **ppField = reinterpret_cast<VxlVertex **>(pField);
  VxlVertex **ppSave = reinterpret_cast<VxlVertex **>(pSave);
  assert(*ppField == nullptr);
  *ppField = *ppSave;
  *ppSave = nullptr;
}

void vertexOptionFree(ClientData, Tk_Window, char *pField) {
  VxlVertex **ppField = reinterpret_cast<VxlVertex **>(pField);
  if (*ppField != nullptr) {
    VxlFree(*ppField);
    *ppField = nullptr;
  }
}

const Tk_ObjCustomOption VertexOption = {
    "vertex", vertexOptionSet, vertexOptionGet, vertexOptionRestore, vertexOptionFree, nullptr,
};

const char *const SaveunderStrings[] = {"none", "3d", "all", nullptr};

#define WOFF(f) static_cast<int>(offsetof(VxlWidgetOptions, f))

/* The widget's options, in the order that configure lists them. The colour row becomes
 * a vxlcolor row when VxlCreateOptionTable prepares the table. */
Tk_OptionSpec option_spec[] = {
    {TK_OPTION_DOUBLE, "-closeenough", "closeenough", "Closeenough", "1.0", -1, WOFF(closeenough),
     TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_COLOR, "-background", "background", "Background", "black", -1, WOFF(background),
     TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_SYNONYM, "-bg", nullptr, nullptr, nullptr, -1, -1, 0, "-background", 0},
    {TK_OPTION_CUSTOM, "-cameracenter", "cameracenter", "Cameracenter", "0.0 0.0 0.0", -1,
     WOFF(cameracenter), TK_OPTION_NULL_OK, &VertexOption, 0},
    {TK_OPTION_CUSTOM, "-cameralocation", "cameralocation", "Cameralocation", "0.0 0.0 1.0", -1,
     WOFF(cameralocation), TK_OPTION_NULL_OK, &VertexOption, 0},
    {TK_OPTION_CUSTOM, "-cameraup", "cameraup", "Cameraup", "0.0 1.0 0.0", -1, WOFF(cameraup),
     TK_OPTION_NULL_OK, &VertexOption, 0},
    {TK_OPTION_BOOLEAN, "-enablealpha", "enablealpha", "Enablealpha", "false", -1,
     WOFF(enablealpha), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CURSOR, "-cursor", "cursor", "Cursor", "", -1, WOFF(cursor), TK_OPTION_NULL_OK,
     nullptr, 0},
    {TK_OPTION_PIXELS, "-height", "height", "Height", "300", -1, WOFF(height), TK_OPTION_NULL_OK,
     nullptr, WIDGETMASK_GEOMETRY},
    {TK_OPTION_DOUBLE, "-visibleangle", "visibleangle", "Visibleangle", "60.0", -1,
     WOFF(visibleangle), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_PIXELS, "-width", "width", "Width", "400", -1, WOFF(width), TK_OPTION_NULL_OK,
     nullptr, WIDGETMASK_GEOMETRY},
    {TK_OPTION_STRING_TABLE, "-saveunder", "saveunder", "Saveunder", "none", -1, WOFF(saveunder),
     TK_OPTION_NULL_OK, SaveunderStrings, WIDGETMASK_SAVEUNDER},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, nullptr, 0},
};

#undef WOFF

/* ---------------------------------------------------------------------------------------
 * Native window, GL context and events.
 */

/*
 * createContext --
 *   Makes the widget's GL context for its native window, binds it and makes it current.
 *   On failure the context stays null and, when isReported, the static message is left in
 *   the widget's interpreter.
 */
void createContext(VxlWidget *pCanvas, int isReported) {
  const char *zError = nullptr;
  pCanvas->context = VxlpCreateContext(pCanvas->tkwin, pCanvas->pNative, &zError);
  if (pCanvas->context == nullptr && isReported) {
    Tcl_SetResult(pCanvas->interp, const_cast<char *>(zError), TCL_STATIC);
  }
}

/*
 * ensureContext --
 *   Gives a widget whose native window exists but whose GL set-up failed another attempt.
 */
void ensureContext(VxlWidget *pCanvas, int isReported) {
  if (pCanvas->context == nullptr && Tk_WindowId(pCanvas->tkwin) != None) {
    createContext(pCanvas, isReported);
  }
}

/*
 * createWindow --
 *   Tk's class create procedure: makes the native child window with a GL-capable visual
 *   and the widget's context bound to it. The window is returned even when the context
 *   cannot be made: the widget then stays blank, with the reason in the interpreter.
 */
Window createWindow(Tk_Window tkwin, Window parent, ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  Window window = VxlpMakeWindow(tkwin, parent, &pCanvas->pNative);
  if (window != None) createContext(pCanvas, 1);
  return window;
}

void widgetWorldChanged(ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  Tk_GeometryRequest(pCanvas->tkwin, Tk_Width(pCanvas->tkwin), Tk_Height(pCanvas->tkwin));
  Tk_SetInternalBorder(pCanvas->tkwin, 0);
}

void widgetCommandDeleted(ClientData clientData) {
  static_cast<VxlWidget *>(clientData)->widgetCmd = nullptr;
}

void drawWhenIdleCb(ClientData clientData);

/*
 * destroyWidget --
 *   Releases everything the widget holds, in the order options, items, tables, callback
 *   array, pixmap, context, then the records. The widget command is deleted and a pending
 *   redraw cancelled first, so nothing reaches the released record afterwards.
 */
void destroyWidget(VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  if (pCanvas->widgetCmd != nullptr) {
    Tcl_DeleteCommandFromToken(pCanvas->interp, pCanvas->widgetCmd);
  }
  if (pCanvas->eState != STATE_NONE) {
    Tcl_CancelIdleCall(drawWhenIdleCb, pCanvas);
    pCanvas->eState = STATE_NONE;
  }
  if (pCanvas->optionTable != nullptr) {
    Tk_FreeConfigOptions(reinterpret_cast<char *>(&pCanvas->options), pCanvas->optionTable, tkwin);
    Tk_DeleteOptionTable(pCanvas->optionTable);
  }
  Tcl_HashSearch search;
  for (Tcl_HashEntry *pEntry = Tcl_FirstHashEntry(&pCanvas->itemTable, &search); pEntry != nullptr;
       pEntry = Tcl_NextHashEntry(&search)) {
    VxlItem *pItem = static_cast<VxlItem *>(Tcl_GetHashValue(pEntry));
    VxlRemoveTagFromItem(pCanvas, nullptr, pItem);
    VxlItemDelete(pItem);
  }
  Tcl_DeleteHashTable(&pCanvas->itemTable);
  Tcl_DeleteHashTable(&pCanvas->tagTable);
  VxlFree(pCanvas->aCallback);
  pCanvas->pixmapwidth = 0;
  pCanvas->pixmapheight = 0;
  if (pCanvas->pixmap != None) {
    VxlFreePixmap(Tk_Display(tkwin), pCanvas->pixmap);
    pCanvas->pixmap = None;
  }
  if (pCanvas->context != nullptr) {
    VxlpDestroyContext(pCanvas->context);
    pCanvas->context = nullptr;
  }
  VxlpFreeNative(tkwin, pCanvas->pNative);
  Tk_SetClassProcs(tkwin, nullptr, nullptr);
  VxlFree(pCanvas->classProcs);
  VxlFree(pCanvas);
}

/*
 * widgetExpose --
 *   Turns window-system events into redraw requests: the last Expose of a series asks for
 *   the window to be brought up to date, a ConfigureNotify for a full redraw. Unmapping
 *   detaches the context, mapping binds it again, and DestroyNotify ends the widget.
 */
void widgetExpose(ClientData clientData, XEvent *pEvent) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  switch (pEvent->type) {
    case Expose:
      if (pEvent->xexpose.count == 0 && pEvent->xexpose.window == Tk_WindowId(pCanvas->tkwin)) {
        VxlDrawWhenIdle(pCanvas, STATE_REDRAW_WINDOW);
      }
      break;
    case ConfigureNotify:
      VxlDrawWhenIdle(pCanvas, STATE_REDRAW_ALL);
      break;
    case UnmapNotify:
      VxlpSetDrawable(pCanvas->context, 0);
      break;
    case MapNotify:
      VxlpSetDrawable(pCanvas->context, 1);
      break;
    case DestroyNotify:
      destroyWidget(pCanvas);
      break;
    default:
      break;
  }
}

/* ---------------------------------------------------------------------------------------
 * Drawing pipeline.
 */

/*
 * Channel layout of a TrueColor visual: where each 8-bit colour component goes in a pixel
 * value, so frames can move between GL's RGBA bytes and X images.
 */
struct PixelLayout {
  int aShift[3];
  int aBits[3];
};

PixelLayout pixelLayout(const Visual *pVisual) {
  unsigned long aMask[3] = {pVisual->red_mask, pVisual->green_mask, pVisual->blue_mask};
  PixelLayout layout;
  for (int i = 0; i < 3; i++) {
    unsigned long mask = aMask[i];
    int shift = 0, bits = 0;
    while (mask != 0 && !(mask & 1)) {
      mask >>= 1;
      shift++;
    }
    while (mask & 1) {
      mask >>= 1;
      bits++;
    }
    layout.aShift[i] = shift;
    layout.aBits[i] = bits;
  }
  return layout;
}

unsigned long pixelFromRgb(const PixelLayout &l, const unsigned char *aRgb) {
  unsigned long pixel = 0;
  for (int i = 0; i < 3; i++) {
    unsigned long v = l.aBits[i] >= 8 ? static_cast<unsigned long>(aRgb[i]) << (l.aBits[i] - 8)
                                      : aRgb[i] >> (8 - l.aBits[i]);
    pixel |= v << l.aShift[i];
  }
  return pixel;
}

void rgbFromPixel(const PixelLayout &l, unsigned long pixel, unsigned char *aRgb) {
  for (int i = 0; i < 3; i++) {
    unsigned long v = (pixel >> l.aShift[i]) & ((1ul << l.aBits[i]) - 1);
    aRgb[i] = static_cast<unsigned char>(l.aBits[i] >= 8 ? v >> (l.aBits[i] - 8)
                                                         : v * 255 / ((1ul << l.aBits[i]) - 1));
  }
}

/*
 * readFrame --
 *   Reads the GL frame just drawn (the buffer that will be presented) as rows of RGBA
 *   bytes from the top row down, opaque. aRgba holds width * height * 4 bytes.
 */
void readFrame(int width, int height, unsigned char *aRgba) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, aRgba);
  int nRow = width * 4;
  VxlAllocGuard row(VxlAlloc(nRow));
  unsigned char *aRow = static_cast<unsigned char *>(row.z);
  for (int y = 0; y < height / 2; y++) {
    unsigned char *pTop = aRgba + y * nRow;
    unsigned char *pBottom = aRgba + (height - 1 - y) * nRow;
    memcpy(aRow, pTop, nRow);
    memcpy(pTop, pBottom, nRow);
    memcpy(pBottom, aRow, nRow);
  }
  for (int i = 3; i < width * height * 4; i += 4) aRgba[i] = 255;
}

/*
 * frameToPixmap --
 *   Copies the rendered 3-D picture into the saveunder pixmap, so that the overlay drawn
 *   there with Xlib lies over the scene and an exposure can be served by a copy.
 */
void frameToPixmap(VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  Display *display = Tk_Display(tkwin);
  int width = pCanvas->pixmapwidth, height = pCanvas->pixmapheight;
  VxlAllocGuard frame(VxlAlloc(width * height * 4));
  unsigned char *aRgba = static_cast<unsigned char *>(frame.z);
  readFrame(width, height, aRgba);

  XImage *pImage = XCreateImage(display, Tk_Visual(tkwin), Tk_Depth(tkwin), ZPixmap, 0, nullptr,
                                width, height, 32, 0);
  if (pImage == nullptr) return;
  VxlAllocGuard data(VxlAlloc(pImage->bytes_per_line * height));
  pImage->data = static_cast<char *>(data.z);
  PixelLayout layout = pixelLayout(Tk_Visual(tkwin));
  int isDirect = pImage->bits_per_pixel == 32 && pImage->byte_order == LSBFirst &&
                 layout.aShift[0] == 16 && layout.aShift[1] == 8 && layout.aShift[2] == 0 &&
                 layout.aBits[0] == 8 && layout.aBits[1] == 8 && layout.aBits[2] == 8;
  for (int y = 0; y < height; y++) {
    const unsigned char *pSrc = aRgba + y * width * 4;
    if (isDirect) {
      /* The usual 24-bit TrueColor layout: write the pixel words straight. */
      unsigned char *pDst =
          reinterpret_cast<unsigned char *>(pImage->data) + y * pImage->bytes_per_line;
      for (int x = 0; x < width; x++, pSrc += 4, pDst += 4) {
        pDst[0] = pSrc[2];
        pDst[1] = pSrc[1];
        pDst[2] = pSrc[0];
        pDst[3] = 0;
      }
      continue;
    }
    for (int x = 0; x < width; x++, pSrc += 4) {
      XPutPixel(pImage, x, y, pixelFromRgb(layout, pSrc));
    }
  }
  GC gc = VxlGetGC(tkwin, 0, nullptr);
  XPutImage(display, pCanvas->pixmap, gc, pImage, 0, 0, 0, 0, width, height);
  VxlFreeGC(display, gc);
  pImage->data = nullptr;
  XDestroyImage(pImage);
}

/*
 * ensurePixmap --
 *   Makes the saveunder pixmap of the window's current size, replacing one made for another
 *   size. Returns 0 when there is none (Tk gave none, or the window has no area).
 */
int ensurePixmap(VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  int width = Tk_Width(tkwin), height = Tk_Height(tkwin);
  if (pCanvas->pixmap != None &&
      (pCanvas->pixmapwidth != width || pCanvas->pixmapheight != height)) {
    VxlFreePixmap(Tk_Display(tkwin), pCanvas->pixmap);
    pCanvas->pixmap = None;
  }
  if (pCanvas->pixmap == None && width > 0 && height > 0) {
    pCanvas->pixmap =
        VxlGetPixmap(Tk_Display(tkwin), Tk_WindowId(tkwin), width, height, Tk_Depth(tkwin));
    pCanvas->pixmapwidth = width;
    pCanvas->pixmapheight = height;
  }
  return pCanvas->pixmap != None;
}

/* The saveunder mode a redraw runs in: a pixmap mode only while its pixmap exists. */
int drawingMode(const VxlWidget *pCanvas) {
  return pCanvas->pixmap == None ? SAVEUNDER_NONE : pCanvas->options.saveunder;
}

/*
 * pixmapToWindow --
 *   Shows the drawn picture: a buffer swap, or in the pixmap modes a copy of the pixmap
 *   (which then holds the 3-D picture and the overlay) into the window.
 */
void pixmapToWindow(VxlWidget *pCanvas) {
  if (drawingMode(pCanvas) == SAVEUNDER_NONE) {
    if (!VxlpMakeCurrent(pCanvas->context)) return;
    int width, height;
    VxlpDrawableSize(pCanvas->context, &width, &height);
    glViewport(0, 0, width, height);
    VxlpSwapBuffers(pCanvas->context);
  } else {
    GC gc = VxlGetGC(pCanvas->tkwin, 0, nullptr);
    VxlpCopyArea(pCanvas->tkwin, pCanvas->pixmap, gc, pCanvas->pixmapwidth, pCanvas->pixmapheight);
    VxlFreeGC(Tk_Display(pCanvas->tkwin), gc);
  }
}

/*
 * drawItems3d --
 *   The scene pass: every item that is not hidden, in the cached draw order, which is
 *   rebuilt from the item table after it was invalidated.
 */
void drawItems3d(VxlWidget *pCanvas) {
  if (pCanvas->drawListValid) {
    for (VxlItem *p = pCanvas->pDrawList; p != nullptr; p = p->pNextDraw) {
      VxlItemDraw(pCanvas, p);
    }
    return;
  }
  VxlItem **ppTail = &pCanvas->pDrawList;
  Tcl_HashSearch search;
  for (Tcl_HashEntry *pEntry = Tcl_FirstHashEntry(&pCanvas->itemTable, &search); pEntry != nullptr;
       pEntry = Tcl_NextHashEntry(&search)) {
    VxlItem *pItem = static_cast<VxlItem *>(Tcl_GetHashValue(pEntry));
    if (pItem->hidden) continue;
    *ppTail = pItem;
    ppTail = &pItem->pNextDraw;
    VxlItemDraw(pCanvas, pItem);
  }
  *ppTail = nullptr;
  pCanvas->drawListValid = 1;
}

/*
 * drawScene --
 *   The full redraw into the current context. When aReadback is given (a snapshot), the
 *   finished frame is also read into it as top-down RGBA rows before it is presented.
 */
void drawScene(VxlWidget *pCanvas, unsigned char *aReadback) {
  Tk_Window tkwin = pCanvas->tkwin;
  Tk_MakeWindowExist(tkwin);
  int width = Tk_Width(tkwin);
  int height = Tk_Height(tkwin);
  if (!Tk_IsMapped(tkwin)) return;
  int isPicking = pCanvas->isPicking;
  int eMode = drawingMode(pCanvas);
  if (!isPicking) {
    pCanvas->nFullRedraw++;
    VxlpResizeWindow(tkwin, width, height);
    pCanvas->options.width = width;
    pCanvas->options.height = height;
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    const VxlColor &bg = pCanvas->options.background;
    glClearColor(bg.red, bg.green, bg.blue, bg.alpha);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (pCanvas->options.enablealpha) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
  }
  VxlDrawCamera(pCanvas);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  VxlDrawLights(pCanvas);
  drawItems3d(pCanvas);
  VxlItemDrawDoCallbacks(pCanvas);
  if (eMode != SAVEUNDER_NONE) {
    glFlush();
    if (!isPicking) frameToPixmap(pCanvas);
  }
  VxlItemDrawOverlay(pCanvas);
  if (eMode == SAVEUNDER_NONE) glFlush();
  if (isPicking) return;
  if (aReadback != nullptr && eMode == SAVEUNDER_NONE) readFrame(width, height, aReadback);
  pixmapToWindow(pCanvas);
}

/*
 * serveRedraw --
 *   Serves the pending request now: in the pixmap modes an exposure is served by a copy
 *   of the pixmap, every other request by a full redraw (which, in those modes, first
 *   makes the pixmap for the window's current size). The state returns to STATE_NONE
 *   whether or not anything could be drawn.
 */
void serveRedraw(VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  Tk_MakeWindowExist(tkwin);
  int eMode = pCanvas->options.saveunder;
  int isCurrentPixmap = pCanvas->pixmap != None && pCanvas->pixmapwidth == Tk_Width(tkwin) &&
                        pCanvas->pixmapheight == Tk_Height(tkwin);
  if (eMode != SAVEUNDER_NONE && pCanvas->eState == STATE_REDRAW_WINDOW && isCurrentPixmap) {
    if (Tk_IsMapped(tkwin)) pixmapToWindow(pCanvas);
  } else {
    if (eMode != SAVEUNDER_NONE) {
      ensurePixmap(pCanvas);
    } else if (pCanvas->pixmap != None) {
      VxlFreePixmap(Tk_Display(tkwin), pCanvas->pixmap);
      pCanvas->pixmap = None;
    }
    if (VxlpMakeCurrent(pCanvas->context)) VxlDrawNow(pCanvas);
  }
  pCanvas->eState = STATE_NONE;
}

void drawWhenIdleCb(ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  assert(pCanvas->eState != STATE_NONE);
  serveRedraw(pCanvas);
}

/* ---------------------------------------------------------------------------------------
 * Subcommands.
 */

int widgetCommandConfigure(ClientData clientData, Tcl_Interp *interp, int objc,
                           Tcl_Obj *const objv[]);
int widgetCommandCget(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int widgetCommandProjection(ClientData clientData, Tcl_Interp *interp, int objc,
                            Tcl_Obj *const objv[]);
int widgetCommandTransform(ClientData clientData, Tcl_Interp *interp, int objc,
                           Tcl_Obj *const objv[]);
int widgetCommandBoundingsphere(ClientData clientData, Tcl_Interp *interp, int objc,
                                Tcl_Obj *const objv[]);
int widgetCommandAddtag(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int widgetCommandBbox(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int widgetCommandCoords(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int widgetCommandCreate(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int widgetCommandDelete(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int widgetCommandDtag(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int widgetCommandFind(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int widgetCommandGettags(ClientData clientData, Tcl_Interp *interp, int objc,
                         Tcl_Obj *const objv[]);
int widgetCommandItemcget(ClientData clientData, Tcl_Interp *interp, int objc,
                          Tcl_Obj *const objv[]);
int widgetCommandItemconfigure(ClientData clientData, Tcl_Interp *interp, int objc,
                               Tcl_Obj *const objv[]);
int widgetCommandSegment(ClientData clientData, Tcl_Interp *interp, int objc,
                         Tcl_Obj *const objv[]);
int widgetCommandStatistics(ClientData clientData, Tcl_Interp *interp, int objc,
                            Tcl_Obj *const objv[]);
int widgetCommandType(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

const char *const SubCommands[] = {
    "addtag",  "boundingsphere", "bbox",      "cget",    "configure", "coords",        "create",
    "delete",  "dtag",           "find",      "gettags", "itemcget",  "itemconfigure", "projection",
    "segment", "statistics",     "transform", "type",    nullptr};

Tcl_ObjCmdProc *const aFuncs[] = {
    widgetCommandAddtag,         /* addtag */
    widgetCommandBoundingsphere, /* boundingsphere */
    widgetCommandBbox,           /* bbox */
    widgetCommandCget,           /* cget */
    widgetCommandConfigure,      /* configure */
    widgetCommandCoords,         /* coords */
    widgetCommandCreate,         /* create */
    widgetCommandDelete,         /* delete */
    widgetCommandDtag,           /* dtag */
    widgetCommandFind,           /* find */
    widgetCommandGettags,        /* gettags */
    widgetCommandItemcget,       /* itemcget */
    widgetCommandItemconfigure,  /* itemconfigure */
    widgetCommandProjection,     /* projection */
    widgetCommandSegment,        /* segment */
    widgetCommandStatistics,     /* statistics */
    widgetCommandTransform,      /* transform */
    widgetCommandType,           /* type */
};
static_assert(sizeof(aFuncs) / sizeof(aFuncs[0]) + 1 == sizeof(SubCommands) / sizeof(char *),
              "every subcommand has an implementation");

/*
 * widgetCommand --
 *   The widget's own command: finds the subcommand (any unique abbreviation) and runs it.
 */
int widgetCommand(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  if (objc < 2) {
    Tcl_WrongNumArgs(interp, 1, objv, "SUBCOMMAND ...");
    return TCL_ERROR;
  }
  int iIndex;
  if (Tcl_GetIndexFromObjStruct(interp, objv[1], SubCommands, sizeof(char *), "option", 0,
                                &iIndex) != TCL_OK) {
    return TCL_ERROR;
  }
  return aFuncs[iIndex](clientData, interp, objc, objv);
}

/*
 * widgetCommandConfigure --
 *   pathName configure ?-option? ?value -option value ...?
 *   Lists all options, describes one, or sets options from left to right (no rollback:
 *   options set before a failing one stay set). Also serves widget creation, which makes
 *   the option table and applies the defaults on the first call. Setting -width or
 *   -height requests the geometry; setting -saveunder puts the mode back to "none".
 *   Always makes the native window exist afterwards.
 */
int widgetCommandConfigure(ClientData clientData, Tcl_Interp *interp, int objc,
                           Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  char *pRecord = reinterpret_cast<char *>(&pCanvas->options);
  int isGeometry = 0;
  int rc;
  if (pCanvas->optionTable == nullptr) {
    pCanvas->optionTable = VxlCreateOptionTable(interp, option_spec);
    assert(pCanvas->optionTable);
    Tk_InitOptions(interp, pRecord, pCanvas->optionTable, pCanvas->tkwin);
    isGeometry = 1;
  }
  if (objc <= 3) {
    Tcl_Obj *pInfo = Tk_GetOptionInfo(interp, pRecord, pCanvas->optionTable,
                                      objc == 3 ? objv[2] : nullptr, pCanvas->tkwin);
    rc = TCL_ERROR;
    if (pInfo != nullptr) {
      Tcl_SetObjResult(interp, pInfo);
      rc = TCL_OK;
    }
  } else {
    VxlDrawWhenIdle(pCanvas, STATE_REDRAW_ALL);
    int mask = 0;
    rc = Tk_SetOptions(interp, pRecord, pCanvas->optionTable, objc - 2, objv + 2, pCanvas->tkwin,
                       nullptr, &mask);
    if (rc == TCL_OK) {
      if (mask & WIDGETMASK_GEOMETRY) isGeometry = 1;
      if (mask & WIDGETMASK_SAVEUNDER) pCanvas->options.saveunder = SAVEUNDER_NONE;
    }
  }
  if (isGeometry) {
    Tk_GeometryRequest(pCanvas->tkwin, pCanvas->options.width, pCanvas->options.height);
  }
  Tk_MakeWindowExist(pCanvas->tkwin);
  ensureContext(pCanvas, 0);
  return rc;
}

/* pathName cget -option */
int widgetCommandCget(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "OPTION");
    return TCL_ERROR;
  }
  Tcl_Obj *pValue = Tk_GetOptionValue(interp, reinterpret_cast<char *>(&pCanvas->options),
                                      pCanvas->optionTable, objv[2], pCanvas->tkwin);
  if (pValue == nullptr) return TCL_ERROR;
  Tcl_SetObjResult(interp, pValue);
  return TCL_OK;
}

/* ---------------------------------------------------------------------------------------
 * Item subcommands.
 */

/* Asks for the redraw an item's change needs: the overlay alone for overlay items. */
void itemRedraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlDrawWhenIdle(pCanvas, VxlItemIsOverlay(pItem) ? STATE_REDRAW_OVERLAY : STATE_REDRAW_ALL);
}

/* pathName create TYPE COORD-LIST ?COORD-LIST ...? ?OPTION VALUE ...? */
int widgetCommandCreate(ClientData clientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc <= 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "TYPE COORD-LIST ?OPTION VALUE...?");
    return TCL_ERROR;
  }
  VxlItem *pItem = VxlItemCreate(pCanvas, objc - 2, objv + 2, nullptr);
  if (pItem == nullptr) return TCL_ERROR;
  pItem->iId = pCanvas->nextId++;
  int newentry;
  Tcl_HashEntry *pEntry = Tcl_CreateHashEntry(
      &pCanvas->itemTable, reinterpret_cast<char *>(static_cast<intptr_t>(pItem->iId)), &newentry);
  assert(newentry);
  Tcl_SetHashValue(pEntry, pItem);
  itemRedraw(pCanvas, pItem);
  pCanvas->drawListValid = 0;
  Tcl_SetObjResult(interp, Tcl_NewIntObj(pItem->iId));
  return TCL_OK;
}

/* Removes an item's tags and table entry, then the item. */
void deleteItem(VxlWidget *pCanvas, VxlItem *pItem) {
  pCanvas->drawListValid = 0; /* a viewport evaluated later in the same search draws anew */
  VxlRemoveTagFromItem(pCanvas, nullptr, pItem);
  Tcl_HashEntry *pEntry = Tcl_FindHashEntry(
      &pCanvas->itemTable, reinterpret_cast<char *>(static_cast<intptr_t>(pItem->iId)));
  assert(pEntry && Tcl_GetHashValue(pEntry) == pItem);
  Tcl_DeleteHashEntry(pEntry);
  VxlItemDelete(pItem);
}

int deleteSearchCb(ClientData clientData, VxlItem *pItem) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  itemRedraw(pCanvas, pItem);
  deleteItem(pCanvas, pItem);
  return 0;
}

/* pathName delete SEARCH */
int widgetCommandDelete(ClientData clientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH");
    return TCL_ERROR;
  }
  int rc = VxlSearch(pCanvas, objv[2], SEARCHFLAG_SNAPSHOT, deleteSearchCb, pCanvas);
  if (rc == TCL_OK) Tcl_ResetResult(interp);
  pCanvas->drawListValid = 0;
  return rc;
}

int coordsSearchCb(ClientData clientData, VxlItem *pItem) {
  *static_cast<VxlItem **>(clientData) = pItem;
  return 0;
}

/*
 * widgetCommandCoords --
 *   pathName coords SEARCH ?COORD-LIST ...?
 *   The first matching item's coordinates; with coordinate lists, the item is first
 *   replaced by one made from them that keeps its id, tags, options and overlay place.
 */
int widgetCommandCoords(ClientData clientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH COORD-LIST ?COORD-LIST...?");
    return TCL_ERROR;
  }
  VxlItem *pItem = nullptr;
  if (VxlSearch(pCanvas, objv[2], SEARCHFLAG_FIRST, coordsSearchCb, &pItem) != TCL_OK) {
    return TCL_ERROR;
  }
  if (pItem == nullptr) {
    Tcl_ResetResult(interp);
    return TCL_OK;
  }
  if (objc > 3) {
    Tcl_ResetResult(interp);
    VxlItem *pNew = VxlItemCreate(pCanvas, objc - 3, objv + 3, pItem);
    if (pNew == nullptr) {
      Tcl_AppendResult(interp, "bad coordinate list", (char *)nullptr);
      return TCL_ERROR;
    }
    int iId = pItem->iId;
    VxlRemoveTagFromItem(pCanvas, nullptr, pItem);
    VxlItemDelete(pItem);
    Tcl_HashEntry *pEntry = Tcl_FindHashEntry(&pCanvas->itemTable,
                                              reinterpret_cast<char *>(static_cast<intptr_t>(iId)));
    assert(pEntry);
    Tcl_SetHashValue(pEntry, pNew);
    pNew->iId = iId;
    itemRedraw(pCanvas, pNew);
    pCanvas->drawListValid = 0;
    pItem = pNew;
  }
  Tcl_Obj *pList = Tcl_NewObj();
  VxlItemCoords(pItem, pList);
  Tcl_SetObjResult(interp, pList);
  return TCL_OK;
}

struct ItemcgetContext {
  VxlWidget *pCanvas;
  Tcl_Obj *pOption;
};

int itemcgetSearchCb(ClientData clientData, VxlItem *pItem) {
  ItemcgetContext *p = static_cast<ItemcgetContext *>(clientData);
  return VxlItemCget(p->pCanvas, pItem, p->pOption);
}

/* pathName itemcget SEARCH -option */
int widgetCommandItemcget(ClientData clientData, Tcl_Interp *interp, int objc,
                          Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 4) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH -option");
    return TCL_ERROR;
  }
  Tcl_ResetResult(interp);
  ItemcgetContext context = {pCanvas, objv[3]};
  return VxlSearch(pCanvas, objv[2], SEARCHFLAG_FIRST, itemcgetSearchCb, &context);
}

struct ItemconfigureContext {
  VxlWidget *pCanvas;
  int nOption;
  Tcl_Obj *const *apOption;
  int nItem; /* items configured with their old values kept, one per item type */
  int nItemAlloc;
  VxlItem **apItem;
};

/*
 * itemconfigureSearchCb --
 *   With no or one option word, describes the item. Otherwise sets the options: on the
 *   first item of each type with the old values kept for a rollback, on every further item
 *   of a type that has accepted them at once (option parsing depends only on the type and
 *   the values, so those cannot fail), which spares a saved copy of every option for
 *   every item of a large selection.
 */
int itemconfigureSearchCb(ClientData clientData, VxlItem *pItem) {
  ItemconfigureContext *p = static_cast<ItemconfigureContext *>(clientData);
  if (p->nOption <= 1) {
    return VxlItemConfigureInfo(p->pCanvas, pItem, p->nOption == 1 ? p->apOption[0] : nullptr);
  }
  for (int i = 0; i < p->nItem; i++) {
    if (p->apItem[i]->pType == pItem->pType) {
      return VxlItemConfigureNow(p->pCanvas, pItem, p->nOption, p->apOption);
    }
  }
  int rc = VxlItemConfigure(p->pCanvas, pItem, p->nOption, p->apOption);
  if (p->nItem == p->nItemAlloc) {
    p->nItemAlloc = p->nItem * 2 + 64;
    p->apItem = static_cast<VxlItem **>(
        VxlRealloc(p->apItem, p->nItemAlloc * static_cast<int>(sizeof(VxlItem *))));
  }
  p->apItem[p->nItem++] = pItem;
  return rc;
}

/*
 * widgetCommandItemconfigure --
 *   pathName itemconfigure SEARCH ?-option ?value? ...?
 *   Describes the first matching item's options, or sets options on every matching item:
 *   all of them change, or, when any one fails, none (a failure shows on the first item of
 *   the type that refuses the options, and the items before it are rolled back).
 */
int widgetCommandItemconfigure(ClientData clientData, Tcl_Interp *interp, int objc,
                               Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH ?-option ?value? ...?");
    return TCL_ERROR;
  }
  Tcl_ResetResult(interp);
  ItemconfigureContext context = {pCanvas, objc - 3, objv + 3, 0, 0, nullptr};
  int flags = context.nOption <= 1 ? SEARCHFLAG_FIRST : SEARCHFLAG_SNAPSHOT;
  int rc = VxlSearch(pCanvas, objv[2], flags, itemconfigureSearchCb, &context);
  for (int i = 0; i < context.nItem; i++) {
    if (rc == TCL_OK) {
      VxlItemConfigureCommit(context.apItem[i]);
    } else {
      VxlItemConfigureRollback(context.apItem[i]);
    }
  }
  VxlFree(context.apItem);
  pCanvas->drawListValid = 0;
  VxlDrawWhenIdle(pCanvas, STATE_REDRAW_ALL);
  return rc;
}

int typeSearchCb(ClientData clientData, VxlItem *pItem) {
  VxlItemGetType(pItem, static_cast<Tcl_Obj *>(clientData));
  return 0;
}

int gettagsSearchCb(ClientData clientData, VxlItem *pItem) {
  return VxlGetTags(pItem, static_cast<Tcl_Obj *>(clientData));
}

/* type and gettags: the first matching item's type name or tags, empty for no match. */
int firstItemQuery(VxlWidget *pCanvas, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                   VxlSearchCallback xCallback) {
  if (objc != 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH");
    return TCL_ERROR;
  }
  Tcl_Obj *pResult = Tcl_NewObj();
  VxlIncrRefCount(pResult);
  int rc = VxlSearch(pCanvas, objv[2], SEARCHFLAG_FIRST, xCallback, pResult);
  if (rc == TCL_OK) Tcl_SetObjResult(interp, pResult);
  VxlDecrRefCount(pResult);
  return rc;
}

/* pathName type SEARCH */
int widgetCommandType(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  return firstItemQuery(static_cast<VxlWidget *>(clientData), interp, objc, objv, typeSearchCb);
}

/* pathName gettags SEARCH */
int widgetCommandGettags(ClientData clientData, Tcl_Interp *interp, int objc,
                         Tcl_Obj *const objv[]) {
  return firstItemQuery(static_cast<VxlWidget *>(clientData), interp, objc, objv, gettagsSearchCb);
}

struct TagContext {
  VxlWidget *pCanvas;
  int nTag;
  Tcl_Obj *const *apTag;
};

int addtagSearchCb(ClientData clientData, VxlItem *pItem) {
  TagContext *p = static_cast<TagContext *>(clientData);
  for (int i = 0; i < p->nTag; i++) {
    if (VxlAddTagToItem(p->pCanvas, p->apTag[i], pItem) != TCL_OK) return TCL_ERROR;
  }
  return 0;
}

int dtagSearchCb(ClientData clientData, VxlItem *pItem) {
  TagContext *p = static_cast<TagContext *>(clientData);
  for (int i = 0; i < p->nTag; i++) VxlRemoveTagFromItem(p->pCanvas, p->apTag[i], pItem);
  return 0;
}

/* addtag and dtag: SEARCH TAG ?TAG ...? */
int tagCommand(VxlWidget *pCanvas, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
               VxlSearchCallback xCallback) {
  if (objc < 4) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH TAG ?TAG ...?");
    return TCL_ERROR;
  }
  TagContext context = {pCanvas, objc - 3, objv + 3};
  int rc = VxlSearch(pCanvas, objv[2], SEARCHFLAG_SNAPSHOT, xCallback, &context);
  if (rc == TCL_OK) Tcl_ResetResult(interp);
  return rc;
}

/* pathName addtag SEARCH TAG ?TAG ...? */
int widgetCommandAddtag(ClientData clientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[]) {
  return tagCommand(static_cast<VxlWidget *>(clientData), interp, objc, objv, addtagSearchCb);
}

/* pathName dtag SEARCH TAG ?TAG ...? */
int widgetCommandDtag(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  return tagCommand(static_cast<VxlWidget *>(clientData), interp, objc, objv, dtagSearchCb);
}

/* ---------------------------------------------------------------------------------------
 * Query subcommands.
 */

struct DepthPair {
  float fDepth;
  int iId;
};

struct FindContext {
  Tcl_Obj *pList;
  VxlTransform *pProjection;
  int nPair;
  int nPairAlloc;
  DepthPair *aPair;
};

int findSearchCb(ClientData clientData, VxlItem *pItem) {
  Tcl_ListObjAppendElement(nullptr, static_cast<FindContext *>(clientData)->pList,
                           Tcl_NewIntObj(pItem->iId));
  return 0;
}

int findSortSearchCb(ClientData clientData, VxlItem *pItem) {
  FindContext *p = static_cast<FindContext *>(clientData);
  if (p->nPair == p->nPairAlloc) {
    p->nPairAlloc = p->nPairAlloc * 2 + 10;
    p->aPair = static_cast<DepthPair *>(
        VxlRealloc(p->aPair, p->nPairAlloc * static_cast<int>(sizeof(DepthPair))));
  }
  p->aPair[p->nPair].fDepth =
      p->pProjection != nullptr ? VxlItemDepth(p->pProjection, pItem) : -2.0f;
  p->aPair[p->nPair].iId = pItem->iId;
  p->nPair++;
  return 0;
}

/*
 * widgetCommandFind --
 *   pathName find ?-sortbydepth ...? SEARCH
 *   The ids of the matching items, in search order, or nearest first with -sortbydepth
 *   (items without 3-D geometry first). Without a projection (a window of width 0) every
 *   item counts as having no depth.
 */
int widgetCommandFind(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "?OPTIONS? SEARCH");
    return TCL_ERROR;
  }
  int isSorted = 0;
  for (int i = 2; i < objc - 1; i++) {
    if (strcmp(Tcl_GetString(objv[i]), "-sortbydepth") != 0) {
      Tcl_ResetResult(interp);
      Tcl_AppendResult(interp, "Bad option \"", Tcl_GetString(objv[i]), "\"", ": must be",
                       " -sortbydepth", (char *)nullptr);
      return TCL_ERROR;
    }
    isSorted = 1;
  }
  FindContext context = {Tcl_NewObj(), nullptr, 0, 0, nullptr};
  VxlIncrRefCount(context.pList);
  int rc;
  if (!isSorted) {
    rc = VxlSearch(pCanvas, objv[objc - 1], 0, findSearchCb, &context);
  } else {
    context.pProjection = VxlTransformProjection(pCanvas);
    /* Room for every item at once: no search visits more. */
    context.nPairAlloc = pCanvas->itemTable.numEntries;
    if (context.nPairAlloc > 0) {
      context.aPair = static_cast<DepthPair *>(
          VxlAlloc(context.nPairAlloc * static_cast<int>(sizeof(DepthPair))));
    }
    rc = VxlSearch(pCanvas, objv[objc - 1], 0, findSortSearchCb, &context);
    if (rc == TCL_OK) {
      std::sort(context.aPair, context.aPair + context.nPair,
                [](const DepthPair &a, const DepthPair &b) { return a.fDepth < b.fDepth; });
      for (int i = 0; i < context.nPair; i++) {
        Tcl_ListObjAppendElement(nullptr, context.pList, Tcl_NewIntObj(context.aPair[i].iId));
      }
    }
    VxlFree(context.aPair);
    VxlTransformDelete(context.pProjection);
  }
  if (rc == TCL_OK) Tcl_SetObjResult(interp, context.pList);
  VxlDecrRefCount(context.pList);
  return rc;
}

struct BboxContext {
  VxlWidget *pCanvas;
  double width, height;
  VxlTransform *pProjection;
  int isFound;
  int xmin, xmax, ymin, ymax;
};

int bboxSearchCb(ClientData clientData, VxlItem *pItem) {
  BboxContext *p = static_cast<BboxContext *>(clientData);
  if (pItem->pType->xDraw == nullptr || VxlItemIsOverlay(pItem)) return 0;
  for (int i = 0; i < pItem->nVertex; i++) {
    VxlVertex v = pItem->aVertex[i];
    VxlTransformApply(p->pProjection, &v);
    int x = VxlPixel(p->width * (v.x + 1.0) * 0.5);
    int y = VxlPixel(p->height * (v.y + 1.0) * 0.5);
    if (!p->isFound) {
      p->xmin = p->xmax = x;
      p->ymin = p->ymax = y;
      p->isFound = 1;
    } else {
      if (x < p->xmin) p->xmin = x;
      if (x > p->xmax) p->xmax = x;
      if (y < p->ymin) p->ymin = y;
      if (y > p->ymax) p->ymax = y;
    }
  }
  return 0;
}

/*
 * widgetCommandBbox --
 *   pathName bbox SEARCH
 *   The window rectangle (pixels from the top-left) that the matching 3-D items' vertices
 *   cover, or empty when none has any; empty too for a window of width 0.
 */
int widgetCommandBbox(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH");
    return TCL_ERROR;
  }
  if (VxlpMakeCurrent(pCanvas->context)) VxlDrawCamera(pCanvas);
  BboxContext context = {pCanvas,
                         static_cast<double>(Tk_Width(pCanvas->tkwin)),
                         static_cast<double>(Tk_Height(pCanvas->tkwin)),
                         VxlTransformProjection(pCanvas),
                         0,
                         0,
                         0,
                         0,
                         0};
  int rc = TCL_OK;
  if (context.pProjection != nullptr) {
    rc = VxlSearch(pCanvas, objv[2], 0, bboxSearchCb, &context);
    VxlTransformDelete(context.pProjection);
  }
  if (rc != TCL_OK) return TCL_ERROR;
  Tcl_ResetResult(interp);
  if (context.isFound) {
    Tcl_Obj *aBox[4] = {Tcl_NewIntObj(context.xmin), Tcl_NewIntObj(context.ymin),
                        Tcl_NewIntObj(context.xmax), Tcl_NewIntObj(context.ymax)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(4, aBox));
  }
  return TCL_OK;
}

int statisticsSearchCb(ClientData clientData, VxlItem *pItem) {
  VxlItemStatistics(pItem, static_cast<int *>(clientData));
  return 0;
}

/* pathName statistics SEARCH: the vertex and face counts of the matching 3-D items. */
int widgetCommandStatistics(ClientData clientData, Tcl_Interp *interp, int objc,
                            Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH");
    return TCL_ERROR;
  }
  int aCount[2] = {0, 0};
  if (VxlSearch(pCanvas, objv[2], 0, statisticsSearchCb, aCount) != TCL_OK) return TCL_ERROR;
  Tcl_Obj *aResult[4] = {Tcl_NewStringObj("nVertex", -1), Tcl_NewIntObj(aCount[0]),
                         Tcl_NewStringObj("nFace", -1), Tcl_NewIntObj(aCount[1])};
  Tcl_SetObjResult(interp, Tcl_NewListObj(4, aResult));
  return TCL_OK;
}

/* pathName segment ID X Y: where the window point lies along the item (0.0 for types
 * that do not answer). */
int widgetCommandSegment(ClientData clientData, Tcl_Interp *interp, int objc,
                         Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 5) {
    Tcl_WrongNumArgs(interp, 2, objv, "ID X Y");
    return TCL_ERROR;
  }
  int iId, x, y;
  if (Tcl_GetIntFromObj(interp, objv[2], &iId) != TCL_OK ||
      Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK ||
      Tcl_GetIntFromObj(interp, objv[4], &y) != TCL_OK) {
    return TCL_ERROR;
  }
  Tcl_HashEntry *pEntry =
      Tcl_FindHashEntry(&pCanvas->itemTable, reinterpret_cast<char *>(static_cast<intptr_t>(iId)));
  if (pEntry == nullptr) {
    Tcl_AppendResult(interp, "no such item", (char *)nullptr);
    return TCL_ERROR;
  }
  VxlItem *pItem = static_cast<VxlItem *>(Tcl_GetHashValue(pEntry));
  double value = pItem->pType->xSegment != nullptr ? pItem->pType->xSegment(pItem, x, y) : 0.0;
  Tcl_SetObjResult(interp, Tcl_NewDoubleObj(value));
  return TCL_OK;
}

/*
 * projectionSolve --
 *   Solves the augmented 4x5 system by Gaussian elimination with partial pivoting (ties
 *   keep the upper row); column 4 then holds the solution. Returns 0 when a pivot is
 *   exactly zero.
 */
int projectionSolve(double a[4][5]) {
  for (int i = 0; i < 4; i++) {
    int iPivot = i;
    for (int r = i + 1; r < 4; r++) {
      if (fabs(a[r][i]) > fabs(a[iPivot][i])) iPivot = r;
    }
    if (iPivot != i) {
      for (int c = i; c < 5; c++) {
        double t = a[i][c];
        a[i][c] = a[iPivot][c];
        a[iPivot][c] = t;
      }
    }
    if (a[i][i] == 0.0) return 0;
    double pivot = a[i][i];
    for (int c = i; c < 5; c++) a[i][c] /= pivot;
    for (int r = i + 1; r < 4; r++) {
      double f = -a[r][i];
      for (int c = i; c < 5; c++) a[r][c] = f * a[i][c] + a[r][c];
    }
  }
  for (int r = 2; r >= 0; r--) {
    for (int k = 3; k > r; k--) a[r][4] = a[r][4] - a[k][4] * a[r][k];
  }
  return 1;
}

/*
 * widgetCommandProjection --
 *   pathName projection ?X Y ?Z??
 *   The camera's projection matrix (16 numbers, row by row); with a world point X Y Z, its
 *   window position in pixels; with a window position X Y, the world point under it at
 *   the middle of the depth range.
 */
int widgetCommandProjection(ClientData clientData, Tcl_Interp *interp, int objc,
                            Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc != 2 && objc != 4 && objc != 5) {
    Tcl_WrongNumArgs(interp, 2, objv, "?X Y ?Z??");
    return TCL_ERROR;
  }
  double aArg[3] = {0.0, 0.0, 0.0};
  for (int i = 2; i < objc; i++) {
    if (Tcl_GetDoubleFromObj(interp, objv[i], &aArg[i - 2]) != TCL_OK) return TCL_ERROR;
  }
  VxlTransform *pProjection = VxlTransformProjection(pCanvas);
  if (pProjection == nullptr) {
    Tcl_AppendResult(interp, "zero size canvas", (char *)nullptr);
    return TCL_ERROR;
  }
  double m[16];
  for (int i = 0; i < 16; i++) m[i] = pProjection->m[i];
  VxlTransformDelete(pProjection);
  double width = Tk_Width(pCanvas->tkwin);
  double height = Tk_Height(pCanvas->tkwin);

  Tcl_Obj *pResult = Tcl_NewObj();
  if (objc == 2) {
    for (int i = 0; i < 16; i++) Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewDoubleObj(m[i]));
  } else if (objc == 5) {
    double x = aArg[0], y = aArg[1], z = aArg[2];
    double w = m[12] * x + m[13] * y + m[14] * z + m[15];
    double yd = (m[4] * x + m[5] * y + m[6] * z + m[7]) / w;
    double xd = (m[0] * x + m[1] * y + m[2] * z + m[3]) / w;
    Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewDoubleObj((xd * 0.5 + 0.5) * width));
    Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewDoubleObj((yd * 0.5 + 0.5) * height));
  } else {
    if (width <= 0 || height <= 0) {
      Tcl_DecrRefCount(pResult);
      Tcl_AppendResult(interp, "zero size canvas", (char *)nullptr);
      return TCL_ERROR;
    }
    double xd = aArg[0] / (width * 0.5) - 1.0;
    double yd = aArg[1] / (height * 0.5) - 1.0;
    double a[4][5] = {{m[0], m[1], m[2], m[3], xd},
                      {m[4], m[5], m[6], m[7], yd},
                      {m[8], m[9], m[10], m[11], 0.0},
                      {m[12], m[13], m[14], m[15], 1.0}};
    /* A degenerate camera (eye on the centre, up along the line of sight) gives a matrix
     * of non-finite numbers, whose "solution" would be no point at all. */
    int isFinite = 1;
    for (int i = 0; i < 16; i++) isFinite = isFinite && std::isfinite(m[i]);
    if (!isFinite || !projectionSolve(a) || a[3][4] == 0.0) {
      Tcl_DecrRefCount(pResult);
      Tcl_AppendResult(interp, "no solution", (char *)nullptr);
      return TCL_ERROR;
    }
    for (int i = 0; i < 3; i++) {
      Tcl_ListObjAppendElement(nullptr, pResult, Tcl_NewDoubleObj(a[i][4] / a[3][4]));
    }
  }
  Tcl_SetObjResult(interp, pResult);
  return TCL_OK;
}

/* ---------------------------------------------------------------------------------------
 * Package commands.
 */

/*
 * newWidget --
 *   voxlane pathName ?option value ...?
 *   Makes the widget record, its Tk window of class Voxlane, its widget command, class
 *   procedures and event handler, then configures it (which makes the native window and
 *   the GL context). An option error is returned with the window and command left in
 *   place; a GL set-up failure leaves a blank widget.
 */
int newWidget(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  if (objc < 2) {
    Tcl_WrongNumArgs(interp, 1, objv, "pathName ?option value...?");
    return TCL_ERROR;
  }
  Tk_Window mainWin = Tk_MainWindow(interp);
  if (mainWin == nullptr) return TCL_ERROR;
  Tk_Window tkwin = Tk_CreateWindowFromPath(interp, mainWin, Tcl_GetString(objv[1]), nullptr);
  if (tkwin == nullptr) return TCL_ERROR;

  VxlWidget *pCanvas = static_cast<VxlWidget *>(VxlAlloc(sizeof(VxlWidget)));
  memset(pCanvas, 0, sizeof(VxlWidget));
  pCanvas->interp = interp;
  Tk_SetClass(tkwin, "Voxlane");
  pCanvas->tkwin = tkwin;
  Tcl_InitHashTable(&pCanvas->itemTable, TCL_ONE_WORD_KEYS);
  Tcl_InitHashTable(&pCanvas->tagTable, TCL_STRING_KEYS);
  pCanvas->widgetCmd = Tcl_CreateObjCommand(interp, Tcl_GetString(objv[1]), widgetCommand, pCanvas,
                                            widgetCommandDeleted);

  Tk_ClassProcs *pProcs = static_cast<Tk_ClassProcs *>(VxlAlloc(sizeof(Tk_ClassProcs)));
  memset(pProcs, 0, sizeof(Tk_ClassProcs));
  pProcs->size = sizeof(Tk_ClassProcs);
  pProcs->worldChangedProc = widgetWorldChanged;
  pProcs->createProc = createWindow;
  pProcs->modalProc = nullptr;
  pCanvas->classProcs = pProcs;
  Tk_SetClassProcs(tkwin, pProcs, pCanvas);
  Tk_CreateEventHandler(tkwin, ExposureMask | StructureNotifyMask, widgetExpose, pCanvas);

  if (widgetCommandConfigure(pCanvas, interp, objc, objv) != TCL_OK) return TCL_ERROR;
  Tcl_SetObjResult(interp, objv[1]);
  ensureContext(pCanvas, 0);
  VxlpMakeCurrent(pCanvas->context);
  return TCL_OK;
}

/*
 * pixmapToRgba --
 *   Reads the saveunder pixmap (what the window shows in the pixmap modes) as top-down
 *   RGBA rows. Returns 0 when the server gives no image.
 */
int pixmapToRgba(VxlWidget *pCanvas, unsigned char *aRgba) {
  Tk_Window tkwin = pCanvas->tkwin;
  int width = pCanvas->pixmapwidth, height = pCanvas->pixmapheight;
  XImage *pImage =
      XGetImage(Tk_Display(tkwin), pCanvas->pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  if (pImage == nullptr) return 0;
  PixelLayout layout = pixelLayout(Tk_Visual(tkwin));
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      unsigned char *p = aRgba + (y * width + x) * 4;
      rgbFromPixel(layout, XGetPixel(pImage, x, y), p);
      p[3] = 255;
    }
  }
  XDestroyImage(pImage);
  return 1;
}

/*
 * snapshotCommand --
 *   ::voxlane::snapshot pathName photoName
 *   Brings the widget's picture up to date and puts exactly what it presents (scene and
 *   overlay) into the photo image, sized to the window. Nothing is changed on an error.
 */
int snapshotCommand(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  if (objc != 3) {
    Tcl_WrongNumArgs(interp, 1, objv, "pathName photoName");
    return TCL_ERROR;
  }
  const char *zPath = Tcl_GetString(objv[1]);
  Tcl_CmdInfo info;
  if (!Tcl_GetCommandInfo(interp, zPath, &info) || info.objProc != widgetCommand) {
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
    Tcl_CancelIdleCall(drawWhenIdleCb, pCanvas);
    if (isPixmapMode) {
      serveRedraw(pCanvas);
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
    serveRedraw(pCanvas);
  }
  if (isPixmapMode && pCanvas->pixmap != None) {
    if (!pixmapToRgba(pCanvas, aRgba)) {
      Tcl_SetObjResult(interp, Tcl_NewStringObj("voxlane: couldn't read the picture", -1));
      return TCL_ERROR;
    }
  } else {
    /* The frame is drawn and read before it is presented: the buffer shown cannot be read
     * back reliably once it has been swapped. */
    VxlpMakeCurrent(pCanvas->context);
    drawScene(pCanvas, aRgba);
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

/* The failure of the stand-alone transform command for one coordinate argument. */
int malformedCoords(Tcl_Interp *interp, Tcl_Obj *pList) {
  Tcl_ResetResult(interp);
  Tcl_AppendResult(interp, "Malformed coordList: ", Tcl_GetString(pList), (char *)nullptr);
  return TCL_ERROR;
}

/*
 * transformCommand --
 *   ::voxlane::transform coordList ?coordList ...? script
 *   Applies the transform script (without a camera) to the coordinate lists: several flat
 *   lists of x y z numbers, or one list of such lists. The result holds one list of
 *   transformed numbers per coordinate list.
 */
int transformCommand(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 1, objv, "coordList ?coordList ...? transform");
    return TCL_ERROR;
  }
  int nList;
  Tcl_Obj *const *apList;
  int nTaken = VxlGetCoords(objc - 2, objv + 1, &nList, &apList);
  if (nTaken != objc - 2) return malformedCoords(interp, objv[1 + (nTaken > 0 ? nTaken : 0)]);
  /* The lists may be elements of the first argument: hold them while the script compiles. */
  Tcl_Obj *pLists = Tcl_NewListObj(nList, apList);
  VxlIncrRefCount(pLists);
  VxlTransform *pTransform = VxlTransformCompile(interp, nullptr, objv[objc - 1]);
  if (pTransform == nullptr) {
    VxlDecrRefCount(pLists);
    return TCL_ERROR;
  }
  Tcl_ListObjGetElements(nullptr, pLists, &nList, const_cast<Tcl_Obj ***>(&apList));
  Tcl_Obj *pResult = Tcl_NewObj();
  VxlIncrRefCount(pResult);
  int rc = TCL_OK;
  for (int i = 0; i < nList && rc == TCL_OK; i++) {
    int nElem;
    Tcl_Obj **apElem;
    if (Tcl_ListObjGetElements(interp, apList[i], &nElem, &apElem) != TCL_OK) {
      rc = TCL_ERROR;
      break;
    }
    if (nElem % 3) {
      rc = malformedCoords(interp, apList[i]);
      break;
    }
    Tcl_Obj *pOut = Tcl_NewObj();
    Tcl_ListObjAppendElement(nullptr, pResult, pOut);
    for (int k = 0; k < nElem; k += 3) {
      double aXyz[3];
      for (int c = 0; c < 3 && rc == TCL_OK; c++) {
        if (Tcl_GetDoubleFromObj(interp, apElem[k + c], &aXyz[c]) != TCL_OK) {
          rc = malformedCoords(interp, apList[i]);
        }
      }
      if (rc != TCL_OK) break;
      VxlVertex v = {static_cast<float>(aXyz[0]), static_cast<float>(aXyz[1]),
                     static_cast<float>(aXyz[2])};
      VxlTransformApply(pTransform, &v);
      Tcl_ListObjAppendElement(nullptr, pOut, Tcl_NewDoubleObj(v.x));
      Tcl_ListObjAppendElement(nullptr, pOut, Tcl_NewDoubleObj(v.y));
      Tcl_ListObjAppendElement(nullptr, pOut, Tcl_NewDoubleObj(v.z));
    }
  }
  if (rc == TCL_OK) Tcl_SetObjResult(interp, pResult);
  VxlDecrRefCount(pResult);
  VxlDecrRefCount(pLists);
  VxlTransformDelete(pTransform);
  return rc;
}

/* ---------------------------------------------------------------------------------------
 * The transform and boundingsphere subcommands.
 */

struct TransformContext {
  VxlWidget *pCanvas;
  VxlTransform *pTransform;
};

int transformSearchCb(ClientData clientData, VxlItem *pItem) {
  TransformContext *p = static_cast<TransformContext *>(clientData);
  for (int i = 0; i < pItem->nVertex; i++) VxlTransformApply(p->pTransform, &pItem->aVertex[i]);
  pItem->flags &= ~ITEMFLAG_NORMALS_VALID;
  itemRedraw(p->pCanvas, pItem);
  return 0;
}

/*
 * widgetCommandTransform --
 *   pathName transform ?-camera? SEARCH TRANSFORM
 *   Moves the matching items' vertices by the compiled transform; with -camera the camera
 *   moves by it too.
 */
int widgetCommandTransform(ClientData clientData, Tcl_Interp *interp, int objc,
                           Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if ((objc != 4 && objc != 5) || (objc == 5 && strcmp(Tcl_GetString(objv[2]), "-camera"))) {
    Tcl_WrongNumArgs(interp, 2, objv, "?-camera? SEARCH TRANSFORM");
    return TCL_ERROR;
  }
  VxlTransform *pTransform = VxlTransformCompile(interp, pCanvas, objv[objc - 1]);
  if (pTransform == nullptr) return TCL_ERROR;
  if (objc == 5) {
    VxlCameraTransform(pCanvas, pTransform);
    VxlDrawWhenIdle(pCanvas, STATE_REDRAW_ALL);
  }
  TransformContext context = {pCanvas, pTransform};
  int rc = VxlSearch(pCanvas, objv[objc - 2], 0, transformSearchCb, &context);
  VxlTransformDelete(pTransform);
  if (rc == TCL_OK) Tcl_ResetResult(interp);
  return rc;
}

/* pathName boundingsphere SEARCH: radius and centre x y z, or empty. */
int widgetCommandBoundingsphere(ClientData clientData, Tcl_Interp *interp, int objc,
                                Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH");
    return TCL_ERROR;
  }
  int isFound = 0;
  float r, x, y, z;
  if (VxlBoundingSphere(pCanvas, objv[2], &isFound, &r, &x, &y, &z) != TCL_OK) return TCL_ERROR;
  Tcl_ResetResult(interp);
  if (isFound) {
    Tcl_Obj *aSphere[4] = {Tcl_NewDoubleObj(r), Tcl_NewDoubleObj(x), Tcl_NewDoubleObj(y),
                           Tcl_NewDoubleObj(z)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(4, aSphere));
  }
  return TCL_OK;
}

} /* namespace */

/* ---------------------------------------------------------------------------------------
 * Entry points shared with the rest of the package.
 */

/*
 * VxlDrawWhenIdle --
 *   Asks for a redraw of the given extent at the next idle moment. Requests merge by their
 *   extent, with at most one idle callback pending per widget; they are dropped while the
 *   widget has no native window or no GL context, since nothing could be drawn.
 */
void VxlDrawWhenIdle(VxlWidget *pCanvas, int eState) {
  assert(eState >= STATE_REDRAW_WINDOW && eState <= STATE_REDRAW_ALL);
  if (Tk_WindowId(pCanvas->tkwin) == None || pCanvas->context == nullptr) return;
  if (pCanvas->eState == STATE_NONE) Tcl_DoWhenIdle(drawWhenIdleCb, pCanvas);
  if (eState > pCanvas->eState) pCanvas->eState = eState;
}

/*
 * VxlDrawNow --
 *   Draws everything now into the current context: background, camera, the visible 3-D
 *   items with their deferred requests, then the overlay, and presents the frame. During a
 *   viewport search (isPicking) only the camera and the items are drawn: nothing is
 *   cleared, resized or presented.
 */
void VxlDrawNow(VxlWidget *pCanvas) {
  drawScene(pCanvas, nullptr);
}

/*
 * Voxlane_Init --
 *   Package entry: binds the Tcl and Tk stub tables, provides Voxlane 1.0 and registers
 *   voxlane, ::voxlane::transform and voxlane_alloc.
 */
extern "C" int Voxlane_Init(Tcl_Interp *interp) {
  if (Tcl_InitStubs(interp, "8.3", 0) == nullptr) return TCL_ERROR;
  if (Tk_InitStubs(interp, "8.3", 0) == nullptr) return TCL_ERROR;
  if (Tcl_PkgProvideEx(interp, "Voxlane", "1.0", nullptr) != TCL_OK) return TCL_ERROR;
  Tcl_CreateObjCommand(interp, "voxlane", newWidget, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::voxlane::transform", transformCommand, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "voxlane_alloc", VxlAllocCommand, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::voxlane::snapshot", snapshotCommand, nullptr, nullptr);
  return TCL_OK;
}

/* Safe interpreters get the full package. */
extern "C" int Voxlane_SafeInit(Tcl_Interp *interp) {
  return Voxlane_Init(interp);
}
