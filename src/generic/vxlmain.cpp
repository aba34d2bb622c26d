/*
 * vxlmain.cpp --
 *
 *   The widget's spine: the package entry points, the voxlane command that makes widgets,
 *   the class procedures that make the native window and its GL context, the event handler,
 *   the destruction of a widget, and configure and cget with the widget's option table.
 */
#include "vxlbase.h"
#include "vxlbind.h"
#include "vxlcolormap.h"
#include "vxlcolorwords.h"
#include "vxlcull.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxloptions.h"
#include "vxlplat.h"
#include "vxlres.h"
#include "vxltag.h"
#include "vxltext.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <cstddef>
#include <cstring>

namespace {

/* ---------------------------------------------------------------------------------------
 * The widget's options.
 */

const char *const SaveunderStrings[] = {"none", "3d", "all", nullptr};
const char *const ProjectionStrings[] = {"perspective", "orthographic", nullptr};

/*
 * The "-multisample" option type: a count of samples per pixel, 0 or more. Like Tk's
 * -visual it takes part in choosing the native window's visual, so it can be set only
 * while that window does not exist yet (at creation, from the arguments or the option
 * database); afterwards the field holds the count the window got.
 */
struct MultisampleKind {
  using Form = int;
  static int parse(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *pValue, int *pCount) {
    if (Tk_WindowId(tkwin) != None) {
      Tcl_SetObjResult(
          interp, Tcl_NewStringObj("can't modify -multisample option after widget is created", -1));
      return TCL_ERROR;
    }
    int nSample;
    if (Tcl_GetIntFromObj(interp, pValue, &nSample) != TCL_OK) return TCL_ERROR;
    if (nSample < 0) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad sample count \"%s\": must be 0 or more",
                                             Tcl_GetString(pValue)));
      return TCL_ERROR;
    }
    *pCount = nSample;
    return TCL_OK;
  }
  static Tcl_Obj *value(int nSample) {
    return Tcl_NewIntObj(nSample);
  }
  static constexpr int hasRelease = 0;
};

constexpr Tk_ObjCustomOption multisampleOption =
    VxlFormOption<MultisampleKind>::type("multisample");

#define WOFF(f) static_cast<Tcl_Size>(offsetof(VxlWidgetOptions, f))

/* The widget's options, in the order that configure lists them. */
const Tk_OptionSpec option_spec[] = {
    {TK_OPTION_DOUBLE, "-closeenough", "closeenough", "Closeenough", "1.0", -1, WOFF(closeenough),
     TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CUSTOM, "-background", "background", "Background", "black", WOFF(background),
     WOFF(background), TK_OPTION_NULL_OK, &colorOption, 0},
    {TK_OPTION_SYNONYM, "-bg", nullptr, nullptr, nullptr, -1, -1, 0, "-background", 0},
    {TK_OPTION_CUSTOM, "-cameracenter", "cameracenter", "Cameracenter", "0.0 0.0 0.0", -1,
     WOFF(cameracenter), TK_OPTION_NULL_OK, &vertexOption, 0},
    {TK_OPTION_CUSTOM, "-cameralocation", "cameralocation", "Cameralocation", "0.0 0.0 1.0", -1,
     WOFF(cameralocation), TK_OPTION_NULL_OK, &vertexOption, 0},
    {TK_OPTION_CUSTOM, "-cameraup", "cameraup", "Cameraup", "0.0 1.0 0.0", -1, WOFF(cameraup),
     TK_OPTION_NULL_OK, &vertexOption, 0},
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
    {TK_OPTION_STRING_TABLE, "-projection", "projection", "Projection", "perspective", -1,
     WOFF(projection), 0, ProjectionStrings, 0},
    {TK_OPTION_CUSTOM, "-multisample", "multisample", "Multisample", "0", -1, WOFF(multisample), 0,
     &multisampleOption, 0},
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
  if (pCanvas->context != nullptr) {
    /* While the window is new and not shown: the swap makes the GL binding take the
     * window's size again at the first frame. The warm-up waits for the first frame. */
    VxlpSwapBuffers(pCanvas->context);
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
 *   of the -multisample count or the nearest the display offers (the option then holds
 *   the count obtained) and the widget's context bound to it. The window is returned even
 *   when the context cannot be made: the widget then stays blank, with the reason in the
 *   interpreter.
 */
Window createWindow(Tk_Window tkwin, Window parent, ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  Window window = VxlpMakeWindow(tkwin, parent, &pCanvas->options.multisample, &pCanvas->pNative);
  if (window != None) createContext(pCanvas, 1);
  return window;
}

/*
 * widgetWorldChanged --
 *   Tk's class world-changed procedure, called when something that all widgets depend on
 *   has changed, a named font above all: the texts are measured and drawn again.
 */
void widgetWorldChanged(ClientData clientData) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  VxlLedgerScope scope(pCanvas->pLedger);
  Tk_GeometryRequest(pCanvas->tkwin, Tk_Width(pCanvas->tkwin), Tk_Height(pCanvas->tkwin));
  Tk_SetInternalBorder(pCanvas->tkwin, 0);
  VxlTextFontsChanged(pCanvas);
}

void widgetCommandDeleted(ClientData clientData) {
  static_cast<VxlWidget *>(clientData)->widgetCmd = nullptr;
}

/*
 * destroyWidget --
 *   Releases everything the widget holds, in the order options, items, tables, callback
 *   array, pixmap, context, its hold on the interpreter's colour words, then the records.
 *   The widget command is deleted and a pending redraw cancelled first, so nothing reaches
 *   the released record afterwards.
 */
void destroyWidget(VxlWidget *pCanvas) {
  Tk_Window tkwin = pCanvas->tkwin;
  VxlBindDestroy(pCanvas);
  if (pCanvas->widgetCmd != nullptr) {
    Tcl_DeleteCommandFromToken(pCanvas->interp, pCanvas->widgetCmd);
  }
  VxlDrawCancel(pCanvas);
  if (pCanvas->optionTable != nullptr) {
    Tk_FreeConfigOptions(reinterpret_cast<char *>(&pCanvas->options), pCanvas->optionTable, tkwin);
    Tk_DeleteOptionTable(pCanvas->optionTable);
  }
  for (VxlItem *pItem = pCanvas->pBottom, *pNext; pItem != nullptr; pItem = pNext) {
    pNext = pItem->pAbove;
    VxlRemoveTagFromItem(pCanvas, nullptr, pItem);
    VxlItemDelete(pItem);
  }
  Tcl_DeleteHashTable(&pCanvas->itemTable);
  Tcl_DeleteHashTable(&pCanvas->tagTable);
  VxlFree(pCanvas->aCallback);
  VxlLabelAtlasFree(pCanvas);
  VxlCullFree(pCanvas);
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
  VxlColorWordsRelease(pCanvas->interp, tkwin);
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
  VxlLedgerScope scope(pCanvas->pLedger);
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

} /* namespace */

/* ---------------------------------------------------------------------------------------
 * configure and cget.
 */

namespace {

/*
 * configureWidget --
 *   Lists all options, describes one, or sets options from left to right (no rollback:
 *   options set before a failing one stay set). At creation (isCreation) the geometry is
 *   requested whatever the words set. Setting -width or -height requests the geometry;
 *   setting -saveunder puts the mode back to "none". Always makes the native window exist
 *   afterwards.
 */
int configureWidget(VxlWidget *pCanvas, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                    int isCreation) {
  char *pRecord = reinterpret_cast<char *>(&pCanvas->options);
  int isGeometry = isCreation;
  int rc;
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

/*
 * initOptions --
 *   Makes the widget's option table and gives every option its value from the option
 *   database, or its default. Returns TCL_ERROR with the message of the first database
 *   value refused; the options after it are then unset.
 */
int initOptions(VxlWidget *pCanvas, Tcl_Interp *interp) {
  pCanvas->optionTable = Tk_CreateOptionTable(interp, option_spec);
  assert(pCanvas->optionTable);
  return Tk_InitOptions(interp, reinterpret_cast<char *>(&pCanvas->options), pCanvas->optionTable,
                        pCanvas->tkwin);
}

} /* namespace */

/* pathName configure ?-option? ?value -option value ...? */
int VxlWidgetConfigure(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  return configureWidget(static_cast<VxlWidget *>(clientData), interp, objc, objv, 0);
}

/* pathName cget -option */
int VxlWidgetCget(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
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
 * Package commands.
 */

namespace {

/*
 * newWidget --
 *   voxlane pathName ?option value ...?
 *   Makes the widget record, its Tk window of class Voxlane, its widget command, class
 *   procedures and event handler, then configures it (which makes the native window and
 *   the GL context). A bad value in the option database makes nothing: the window, the
 *   command and everything else are released. An error in the option words is returned
 *   with the window and command left in place; a GL set-up failure leaves a blank widget.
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

  VxlLedger *pLedger = VxlLedgerOf(interp);
  VxlLedgerScope scope(pLedger);
  VxlWidget *pCanvas = static_cast<VxlWidget *>(VxlAlloc(sizeof(VxlWidget)));
  memset(pCanvas, 0, sizeof(VxlWidget));
  pCanvas->interp = interp;
  pCanvas->pLedger = pLedger;
  VxlColorWordsHold(interp);
  Tk_SetClass(tkwin, "Voxlane");
  pCanvas->tkwin = tkwin;
  Tcl_InitHashTable(&pCanvas->itemTable, TCL_ONE_WORD_KEYS);
  Tcl_InitHashTable(&pCanvas->tagTable, TCL_STRING_KEYS);
  pCanvas->widgetCmd = Tcl_CreateObjCommand(interp, Tcl_GetString(objv[1]), VxlWidgetCommand,
                                            pCanvas, widgetCommandDeleted);

  Tk_ClassProcs *pProcs = static_cast<Tk_ClassProcs *>(VxlAlloc(sizeof(Tk_ClassProcs)));
  memset(pProcs, 0, sizeof(Tk_ClassProcs));
  pProcs->size = sizeof(Tk_ClassProcs);
  pProcs->worldChangedProc = widgetWorldChanged;
  pProcs->createProc = createWindow;
  pProcs->modalProc = nullptr;
  pCanvas->classProcs = pProcs;
  Tk_SetClassProcs(tkwin, pProcs, pCanvas);
  Tk_CreateEventHandler(tkwin, ExposureMask | StructureNotifyMask, widgetExpose, pCanvas);
  VxlBindInit(pCanvas);

  if (initOptions(pCanvas, interp) != TCL_OK) {
    /* A widget whose options are not all set cannot be drawn: like Tk's own widgets it is
     * not made at all. Destroying the window releases everything made so far (the event
     * handler sees the DestroyNotify at once); the database's message is kept. */
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_ERROR);
    Tk_DestroyWindow(tkwin);
    return Tcl_RestoreInterpState(interp, state);
  }
  if (configureWidget(pCanvas, interp, objc, objv, 1) != TCL_OK) return TCL_ERROR;
  Tcl_SetObjResult(interp, objv[1]);
  ensureContext(pCanvas, 0);
  VxlpMakeCurrent(pCanvas->context);
  return TCL_OK;
}

} /* namespace */

/*
 * Voxlane_Init --
 *   Package entry: binds the Tcl and Tk stub tables, provides Voxlane at the version the
 *   build names (VXL_VERSION) and registers voxlane, ::voxlane::transform, voxlane_alloc,
 *   ::voxlane::snapshot and ::voxlane::colormap.
 *   One of the two symbols the shared library exports.
 */
extern "C" DLLEXPORT int Voxlane_Init(Tcl_Interp *interp) {
  if (Tcl_InitStubs(interp, "8.6-", 0) == nullptr) return TCL_ERROR;
  if (Tk_InitStubs(interp, "8.6-", 0) == nullptr) return TCL_ERROR;
  vxlDoubleType = Tcl_GetObjType("double");
  vxlIntType = Tcl_GetObjType("int");
  if (Tcl_PkgProvideEx(interp, "Voxlane", VXL_VERSION, nullptr) != TCL_OK) return TCL_ERROR;
  VxlLedgerOf(interp);
  Tcl_CreateObjCommand(interp, "voxlane", newWidget, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::voxlane::transform", VxlTransformCommand, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "voxlane_alloc", VxlAllocCommand, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::voxlane::snapshot", VxlSnapshotCommand, nullptr, nullptr);
  Tcl_CreateObjCommand(interp, "::voxlane::colormap", VxlColormapCommand, nullptr, nullptr);
  return TCL_OK;
}

/* Safe interpreters get the full package. */
extern "C" DLLEXPORT int Voxlane_SafeInit(Tcl_Interp *interp) {
  return Voxlane_Init(interp);
}
