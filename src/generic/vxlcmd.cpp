/*
 * vxlcmd.cpp --
 *
 *   The widget command: its subcommand table and dispatch, and the subcommands that change
 *   or read items (create, delete, coords, itemcget, itemconfigure, type, gettags, addtag,
 *   dtag, transform). The queries live in vxlquery.cpp, configure and cget in vxlmain.cpp.
 */
#include "vxlint.h"

#include <cstdint>
#include <cstring>

namespace {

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
  VxlRemoveTagFromItem(pCanvas, nullptr, pItem);
  Tcl_HashEntry *pEntry = VxlItemEntry(pCanvas, pItem->iId);
  assert(pEntry && Tcl_GetHashValue(pEntry) == pItem);
  Tcl_DeleteHashEntry(pEntry);
  VxlBindItemDeleted(pCanvas, pItem);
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
    VxlBindItemReplaced(pCanvas, pItem, pNew);
    VxlRemoveTagFromItem(pCanvas, nullptr, pItem);
    VxlItemDelete(pItem);
    Tcl_HashEntry *pEntry = VxlItemEntry(pCanvas, iId);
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
  VxlBindCheckCurrent(pCanvas);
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

/* ---------------------------------------------------------------------------------------
 * The subcommand table: names in the order of the table of procedures.
 */

const char *const SubCommands[] = {
    "addtag", "boundingsphere", "bbox",    "bind",       "cget",      "configure", "coords",
    "create", "delete",         "dtag",    "find",       "gettags",   "itemcget",  "itemconfigure",
    "pick",   "projection",     "segment", "statistics", "transform", "type",      nullptr};

Tcl_ObjCmdProc *const aFuncs[] = {
    widgetCommandAddtag,        /* addtag */
    VxlWidgetBoundingsphere,    /* boundingsphere */
    VxlWidgetBbox,              /* bbox */
    VxlWidgetBind,              /* bind */
    VxlWidgetCget,              /* cget */
    VxlWidgetConfigure,         /* configure */
    widgetCommandCoords,        /* coords */
    widgetCommandCreate,        /* create */
    widgetCommandDelete,        /* delete */
    widgetCommandDtag,          /* dtag */
    VxlWidgetFind,              /* find */
    widgetCommandGettags,       /* gettags */
    widgetCommandItemcget,      /* itemcget */
    widgetCommandItemconfigure, /* itemconfigure */
    VxlWidgetPick,              /* pick */
    VxlWidgetProjection,        /* projection */
    VxlWidgetSegment,           /* segment */
    VxlWidgetStatistics,        /* statistics */
    widgetCommandTransform,     /* transform */
    widgetCommandType,          /* type */
};
static_assert(sizeof(aFuncs) / sizeof(aFuncs[0]) + 1 == sizeof(SubCommands) / sizeof(char *),
              "every subcommand has an implementation");

} /* namespace */

/*
 * VxlWidgetCommand --
 *   The widget's own command: finds the subcommand (any unique abbreviation) and runs it.
 */
int VxlWidgetCommand(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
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
