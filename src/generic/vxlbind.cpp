/*
 * vxlbind.cpp --
 *
 *   Item bindings, the current item, and the camera-change event. Each widget has one Tk
 *   binding table for the bindings made with its bind subcommand: a tag's bindings are kept
 *   under the tag's Tk uid, so they outlive the tag's last carrier, and an id's under the
 *   item's record, so they go with the item. The item shown nearest the eye under the
 *   pointer is the current item and carries the tag "current": it is picked again on Enter,
 *   Motion, Leave and button release (once per event, and Tk merges a run of motion events
 *   into one), but not while a mouse button is held; Leave and Enter events go to the items
 *   it moves between. Pointer events go to the current item's bindings in the order all,
 *   its tags in the order it got them, its id; key events are not delivered to items.
 *
 *   After a full redraw whose camera differs from the previous one's the widget gets the
 *   virtual event <<CameraChanged>>.
 *
 *   A binding may destroy the widget: the record here then outlives the widget until the
 *   event that ran the binding has been handled, and nothing touches the widget after that.
 */
#include "vxlbase.h"
#include "vxlbind.h"
#include "vxlitem.h"
#include "vxlpick.h"
#include "vxlres.h"
#include "vxltag.h"
#include "vxlwidget.h"

#include <cstring>

/* The state of one widget's bindings and current item. */
struct VxlBind {
  VxlWidget *pCanvas;    /* null once the widget is destroyed */
  Tk_BindingTable table; /* null until the first use of the bind subcommand */
  VxlItem *pCurrent;     /* the current item, or null */
  VxlItem *pNewCurrent;  /* while the current item changes: the one that becomes current */
  Tcl_Obj *pCurrentName; /* the tag name "current" */
  XEvent pickEvent;      /* the last pointer position, as an Enter or a Leave event */
  unsigned int state;    /* button and modifier state as of the event being handled */
  int isRepicking;       /* a Leave binding of the old current item is running */
  int nActive;           /* events being handled; the record outlives a destroy in them */
  int nPick;             /* picks run so far (read by the tests) */
  int hasCamera;         /* aCamera holds the camera of the last full redraw */
  float aCamera[11];     /* location, centre, up, visible angle, projection */
};

namespace {

constexpr unsigned int BUTTONS_HELD =
    Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

/* The events the widget picks and delivers to items. */
constexpr unsigned long ITEM_EVENTS = ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
                                      LeaveWindowMask | PointerMotionMask | MouseWheelMask;

/* The events item bindings may ask for. */
constexpr unsigned long BINDABLE_EVENTS = ITEM_EVENTS | ButtonMotionMask | Button1MotionMask |
                                          Button2MotionMask | Button3MotionMask |
                                          Button4MotionMask | Button5MotionMask | VirtualEventMask;

unsigned int buttonMask(unsigned int button) {
  return button >= 1 && button <= 5 ? static_cast<unsigned int>(Button1Mask) << (button - 1) : 0;
}

/* Releases the binding record with its binding table. */
void freeBind(VxlBind *p) {
  if (p->table != nullptr) Tk_DeleteBindingTable(p->table);
  VxlDecrRefCount(p->pCurrentName);
  VxlFree(p);
}

/*
 * doEvent --
 *   Runs the bindings of pItem for the event: those of all, of each of its tags in the
 *   order it got them, and of its id. The scripts may change anything, the widget's
 *   existence included.
 */
void doEvent(VxlBind *p, XEvent *pEvent, VxlItem *pItem) {
  if (p->table == nullptr || pItem == nullptr) return;
  int nTag = 0;
  for (VxlTag *t = pItem->pTagList; t != nullptr; t = t->pNextTag) nTag++;
  ClientData aLocal[16];
  VxlAllocGuard block(nullptr);
  ClientData *aObject = aLocal;
  if (nTag + 2 > static_cast<int>(sizeof(aLocal) / sizeof(aLocal[0]))) {
    block.z = VxlAlloc((nTag + 2) * static_cast<int>(sizeof(ClientData)));
    aObject = static_cast<ClientData *>(block.z);
  }
  Tk_Uid allUid = Tk_GetUid("all");
  aObject[0] = const_cast<char *>(allUid);
  int k = nTag;
  for (VxlTag *t = pItem->pTagList; t != nullptr; t = t->pNextTag) {
    aObject[k--] = const_cast<char *>(Tk_GetUid(Tcl_GetString(t->pTag)));
  }
  /* A tag named "all" would run the bindings of all twice. */
  int n = 1;
  for (int i = 1; i <= nTag; i++) {
    if (aObject[i] != allUid) aObject[n++] = aObject[i];
  }
  aObject[n++] = pItem;
  Tk_BindEvent(p->table, pEvent, p->pCanvas->tkwin, n, aObject);
}

/*
 * rememberPick --
 *   Keeps the pointer position of a pointer event as the crossing event that the next
 *   Enter or Leave is made from: Enter and Leave events as they are, every other kind as
 *   an Enter at its position with the current button state.
 */
void rememberPick(VxlBind *p, const XEvent *pEvent) {
  if (pEvent->type == EnterNotify || pEvent->type == LeaveNotify) {
    p->pickEvent = *pEvent;
    return;
  }
  /* Every pointer event has the fields below where a motion event has them. */
  const XMotionEvent &m = pEvent->xmotion;
  XCrossingEvent &c = p->pickEvent.xcrossing;
  memset(&p->pickEvent, 0, sizeof(XEvent));
  c.type = EnterNotify;
  c.serial = m.serial;
  c.send_event = m.send_event;
  c.display = m.display;
  c.window = m.window;
  c.root = m.root;
  c.subwindow = None;
  c.time = m.time;
  c.x = m.x;
  c.y = m.y;
  c.x_root = m.x_root;
  c.y_root = m.y_root;
  c.mode = NotifyNormal;
  c.detail = NotifyNonlinear;
  c.same_screen = True;
  c.focus = False;
  c.state = p->state;
}

/* Gives the item the tag "current" (isSet) or takes it away. */
void setCurrentTag(VxlBind *p, VxlItem *pItem, int isSet) {
  if (isSet) {
    VxlAddTagToItem(p->pCanvas, p->pCurrentName, pItem);
  } else {
    VxlRemoveTagFromItem(p->pCanvas, p->pCurrentName, pItem);
  }
}

/* Sends a Leave or an Enter event made from the remembered position to pItem. */
void doCrossing(VxlBind *p, int type, VxlItem *pItem) {
  XEvent event = p->pickEvent;
  event.type = type;
  /* The binding machinery drops crossings from or into an inferior window. */
  event.xcrossing.detail = NotifyAncestor;
  doEvent(p, &event, pItem);
}

/*
 * pickCurrent --
 *   Finds the item under the remembered position (none after a Leave or outside the
 *   window) and, when it is another than the current item, moves the current item and its
 *   tag there with a Leave to the old and an Enter to the new one. Nothing changes while a
 *   button is held, nor from inside the old item's Leave bindings.
 */
void pickCurrent(VxlBind *p, const XEvent *pEvent) {
  rememberPick(p, pEvent);
  if (p->isRepicking || (p->state & BUTTONS_HELD)) return;
  p->pNewCurrent = nullptr;
  Tk_Window tkwin = p->pCanvas->tkwin;
  int x = p->pickEvent.xcrossing.x, y = p->pickEvent.xcrossing.y;
  if (p->pickEvent.type != LeaveNotify && x >= 0 && y >= 0 && x < Tk_Width(tkwin) &&
      y < Tk_Height(tkwin)) {
    VxlPickHit hit;
    p->nPick++;
    if (VxlPickNearest(p->pCanvas, x, y, &hit)) p->pNewCurrent = hit.pItem;
  }
  if (p->pNewCurrent == p->pCurrent) return;
  if (p->pCurrent != nullptr) {
    VxlItem *pOld = p->pCurrent;
    p->isRepicking = 1;
    doCrossing(p, LeaveNotify, pOld);
    p->isRepicking = 0;
    if (p->pCanvas == nullptr) return;
    /* The Leave bindings may have deleted the old item (the current item is then null),
     * replaced its record under its id (the current item is then the new record, which
     * took over the tag), or deleted the item that was to become current. No repick runs
     * inside them, so whatever is current now is the old item. */
    if (p->pCurrent != nullptr) {
      setCurrentTag(p, p->pCurrent, 0);
      p->pCurrent = nullptr;
    }
  }
  VxlItem *pNew = p->pNewCurrent;
  p->pNewCurrent = nullptr;
  if (pNew == nullptr || VxlItemInert(pNew)) return;
  p->pCurrent = pNew;
  setCurrentTag(p, pNew, 1);
  doCrossing(p, EnterNotify, pNew);
}

/*
 * bindEventProc --
 *   The widget's handler of pointer events. A press picks with the state before it and is
 *   then delivered; a release is delivered with the button still held and then picks with
 *   it up; motion picks and is delivered; crossings only pick; the wheel is delivered.
 */
void bindEventProc(ClientData clientData, XEvent *pEvent) {
  VxlBind *p = static_cast<VxlBind *>(clientData);
  if (p->pCanvas == nullptr) return;
  VxlLedgerScope scope(p->pCanvas->pLedger);
  p->nActive++;
  switch (pEvent->type) {
    case ButtonPress:
      p->state = pEvent->xbutton.state;
      pickCurrent(p, pEvent);
      if (p->pCanvas == nullptr) break;
      p->state |= buttonMask(pEvent->xbutton.button);
      doEvent(p, pEvent, p->pCurrent);
      break;
    case ButtonRelease:
      p->state = pEvent->xbutton.state;
      doEvent(p, pEvent, p->pCurrent);
      if (p->pCanvas == nullptr) break;
      p->state = pEvent->xbutton.state & ~buttonMask(pEvent->xbutton.button);
      pickCurrent(p, pEvent);
      break;
    case EnterNotify:
    case LeaveNotify:
      p->state = pEvent->xcrossing.state;
      pickCurrent(p, pEvent);
      break;
    case MotionNotify:
      p->state = pEvent->xmotion.state;
      pickCurrent(p, pEvent);
      if (p->pCanvas != nullptr) doEvent(p, pEvent, p->pCurrent);
      break;
    default:
      doEvent(p, pEvent, p->pCurrent);
      break;
  }
  p->nActive--;
  if (p->pCanvas == nullptr && p->nActive == 0) freeBind(p);
}

/*
 * bindObject --
 *   The binding-table object of a tagOrId: an id names an existing item (its record), any
 *   other word a tag (its uid). Fails for an id not in use and an illegal tag name.
 */
int bindObject(VxlWidget *pCanvas, Tcl_Interp *interp, Tcl_Obj *pWord, ClientData *pObject) {
  const char *z = Tcl_GetString(pWord);
  if (z[0] >= '0' && z[0] <= '9' && z[strspn(z, "0123456789")] == '\0') {
    long long v = 0;
    for (const char *c = z; *c != '\0' && v <= 0x7fffffff; c++) v = v * 10 + (*c - '0');
    VxlItem *pItem = v > 0x7fffffff ? nullptr : VxlItemWithId(pCanvas, static_cast<int>(v));
    if (pItem == nullptr) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("item \"%s\" doesn't exist", z));
      return TCL_ERROR;
    }
    *pObject = pItem;
    return TCL_OK;
  }
  if (!VxlIsLegalTagName(z)) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("Illegal tag name: %s", z));
    return TCL_ERROR;
  }
  *pObject = const_cast<char *>(Tk_GetUid(z));
  return TCL_OK;
}

/* The camera as the event compares it: location, centre, up, visible angle and
 * projection. */
void cameraOf(const VxlWidget *pCanvas, float aCamera[11]) {
  const VxlWidgetOptions &o = pCanvas->options;
  const VxlVertex *apV[3] = {o.cameralocation, o.cameracenter, o.cameraup};
  for (int i = 0; i < 3; i++) {
    aCamera[3 * i] = apV[i] != nullptr ? apV[i]->x : 0.0f;
    aCamera[3 * i + 1] = apV[i] != nullptr ? apV[i]->y : 0.0f;
    aCamera[3 * i + 2] = apV[i] != nullptr ? apV[i]->z : 0.0f;
  }
  aCamera[9] = static_cast<float>(o.visibleangle);
  aCamera[10] = static_cast<float>(o.projection);
}

/* Queues the virtual event <<zName>> for the widget's window. */
void queueVirtualEvent(VxlWidget *pCanvas, const char *zName) {
  Tk_Window tkwin = pCanvas->tkwin;
  if (Tk_WindowId(tkwin) == None) return;
  XVirtualEvent event;
  memset(&event, 0, sizeof(event));
  event.type = VirtualEvent;
  event.serial = NextRequest(Tk_Display(tkwin));
  event.send_event = False;
  event.display = Tk_Display(tkwin);
  event.event = Tk_WindowId(tkwin);
  event.root = RootWindow(Tk_Display(tkwin), Tk_ScreenNumber(tkwin));
  event.time = CurrentTime;
  event.same_screen = True;
  event.name = Tk_GetUid(zName);
  Tk_QueueWindowEvent(reinterpret_cast<XEvent *>(&event), TCL_QUEUE_TAIL);
}

} /* namespace */

/* Makes the widget's binding record and starts following the pointer. */
void VxlBindInit(VxlWidget *pCanvas) {
  VxlBind *p = static_cast<VxlBind *>(VxlAlloc(sizeof(VxlBind)));
  memset(p, 0, sizeof(VxlBind));
  p->pCanvas = pCanvas;
  p->pCurrentName = Tcl_NewStringObj("current", -1);
  VxlIncrRefCount(p->pCurrentName);
  pCanvas->pBind = p;
  Tk_CreateEventHandler(pCanvas->tkwin, ITEM_EVENTS, bindEventProc, p);
}

/*
 * VxlBindDestroy --
 *   Called first when the widget is destroyed: the bindings go (at once, or, when the
 *   destruction happens inside a binding, once that event has been handled) and nothing
 *   reaches the widget from here afterwards.
 */
void VxlBindDestroy(VxlWidget *pCanvas) {
  VxlBind *p = pCanvas->pBind;
  if (p == nullptr) return;
  Tk_DeleteEventHandler(pCanvas->tkwin, ITEM_EVENTS, bindEventProc, p);
  pCanvas->pBind = nullptr;
  p->pCanvas = nullptr;
  p->pCurrent = nullptr;
  p->pNewCurrent = nullptr;
  if (p->nActive == 0) freeBind(p);
}

/*
 * VxlBindRedrawn --
 *   Called after every full redraw: queues <<CameraChanged>> when the camera differs from
 *   the one of the previous full redraw.
 */
void VxlBindRedrawn(VxlWidget *pCanvas) {
  VxlBind *p = pCanvas->pBind;
  if (p == nullptr) return;
  float aCamera[11];
  cameraOf(pCanvas, aCamera);
  int isChanged = p->hasCamera && memcmp(aCamera, p->aCamera, sizeof(aCamera)) != 0;
  memcpy(p->aCamera, aCamera, sizeof(aCamera));
  p->hasCamera = 1;
  if (isChanged) queueVirtualEvent(pCanvas, "CameraChanged");
}

/* Called before an item is deleted: it stops being current and its id's bindings go. No
 * other item becomes current before the pointer moves. */
void VxlBindItemDeleted(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlBind *p = pCanvas->pBind;
  if (p == nullptr) return;
  if (p->pCurrent == pItem) p->pCurrent = nullptr;
  if (p->pNewCurrent == pItem) p->pNewCurrent = nullptr;
  if (p->table != nullptr) Tk_DeleteAllBindings(p->table, pItem);
}

/*
 * VxlBindItemReplaced --
 *   Called when coords replaces pOld by pNew under the same id, before pOld is deleted:
 *   the new record takes over the current item's place and the id's bindings.
 */
void VxlBindItemReplaced(VxlWidget *pCanvas, VxlItem *pOld, VxlItem *pNew) {
  VxlBind *p = pCanvas->pBind;
  if (p == nullptr) return;
  if (p->pCurrent == pOld) p->pCurrent = pNew;
  if (p->pNewCurrent == pOld) p->pNewCurrent = pNew;
  if (p->table == nullptr) return;
  Tcl_Interp *interp = pCanvas->interp;
  Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
  Tcl_ResetResult(interp);
  Tk_GetAllBindings(interp, p->table, pOld);
  Tcl_Obj *pSequences = Tcl_GetObjResult(interp);
  VxlIncrRefCount(pSequences);
  Tcl_Size nSeq;
  Tcl_Obj **apSeq;
  if (Tcl_ListObjGetElements(nullptr, pSequences, &nSeq, &apSeq) == TCL_OK) {
    /* Tk lists the newest binding first: made again oldest first, they keep their order. */
    for (int i = nSeq - 1; i >= 0; i--) {
      const char *zSeq = Tcl_GetString(apSeq[i]);
      const char *zScript = Tk_GetBinding(interp, p->table, pOld, zSeq);
      if (zScript != nullptr) Tk_CreateBinding(interp, p->table, pNew, zSeq, zScript, 0);
    }
  }
  VxlDecrRefCount(pSequences);
  Tk_DeleteAllBindings(p->table, pOld);
  Tcl_RestoreInterpState(interp, state);
}

/* Called after items were configured: a current item that is now hidden or disabled stops
 * being current, without events, until the pointer moves. */
void VxlBindCheckCurrent(VxlWidget *pCanvas) {
  VxlBind *p = pCanvas->pBind;
  if (p == nullptr || p->pCurrent == nullptr || !VxlItemInert(p->pCurrent)) return;
  setCurrentTag(p, p->pCurrent, 0);
  p->pCurrent = nullptr;
}

/* The current item, or null. */
VxlItem *VxlBindCurrent(VxlWidget *pCanvas) {
  return pCanvas->pBind != nullptr ? pCanvas->pBind->pCurrent : nullptr;
}

/* The number of picks the pointer events have run. */
int VxlBindPickCount(VxlWidget *pCanvas) {
  return pCanvas->pBind != nullptr ? pCanvas->pBind->nPick : 0;
}

/*
 * VxlWidgetBind --
 *   pathName bind tagOrId ?sequence? ?command?
 *   Lists the sequences bound for tagOrId, returns the command bound to one (empty when
 *   there is none), or binds a command to it: a leading "+" appends to the command bound
 *   already, an empty command removes the binding. Only pointer and virtual events may be
 *   bound.
 */
int VxlWidgetBind(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  VxlBind *p = pCanvas->pBind;
  if (objc < 3 || objc > 5) {
    Tcl_WrongNumArgs(interp, 2, objv, "tagOrId ?sequence? ?command?");
    return TCL_ERROR;
  }
  ClientData object;
  if (bindObject(pCanvas, interp, objv[2], &object) != TCL_OK) return TCL_ERROR;
  if (p->table == nullptr) p->table = Tk_CreateBindingTable(interp);
  Tcl_ResetResult(interp);
  if (objc == 3) {
    Tk_GetAllBindings(interp, p->table, object);
    return TCL_OK;
  }
  const char *zSequence = Tcl_GetString(objv[3]);
  if (objc == 4) {
    const char *zScript = Tk_GetBinding(interp, p->table, object, zSequence);
    if (zScript != nullptr) {
      Tcl_SetObjResult(interp, Tcl_NewStringObj(zScript, -1));
      return TCL_OK;
    }
    /* No binding leaves no message; a malformed sequence leaves Tk's. */
    return *Tcl_GetStringResult(interp) == '\0' ? TCL_OK : TCL_ERROR;
  }
  const char *zScript = Tcl_GetString(objv[4]);
  if (zScript[0] == '\0') {
    Tk_DeleteBinding(interp, p->table, object, zSequence);
    Tcl_ResetResult(interp);
    return TCL_OK;
  }
  int isAppend = zScript[0] == '+';
  unsigned long mask =
      Tk_CreateBinding(interp, p->table, object, zSequence, zScript + isAppend, isAppend);
  if (mask == 0) return TCL_ERROR;
  if (mask & ~BINDABLE_EVENTS) {
    /* A sequence's events do not depend on the command, so no binding of it was there
     * before: removing it undoes the call. */
    Tk_DeleteBinding(interp, p->table, object, zSequence);
    Tcl_SetObjResult(interp, Tcl_NewStringObj("requested illegal events; only button, motion, "
                                              "enter, leave, wheel and virtual events may be used",
                                              -1));
    return TCL_ERROR;
  }
  Tcl_ResetResult(interp);
  return TCL_OK;
}
