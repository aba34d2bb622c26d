/*
 * vxlcmd.cpp --
 *
 *   The widget command: its subcommand table and dispatch, and the subcommands that change
 *   or read items (create, delete, coords, itemcget, itemconfigure, type, gettags, addtag,
 *   dtag, transform). The queries live in vxlquery.cpp, configure and cget in vxlmain.cpp.
 */
#include "vxlbase.h"
#include "vxlbind.h"
#include "vxlcamera.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxlorder.h"
#include "vxlpick.h"
#include "vxlres.h"
#include "vxlsearch.h"
#include "vxltag.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <cstdint>
#include <cstring>

namespace {

/* Asks for the redraw an item's change needs: the overlay alone for overlay items. */
void itemRedraw(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlDrawWhenIdle(pCanvas, VxlItemIsOverlay(pItem) ? STATE_REDRAW_OVERLAY : STATE_REDRAW_ALL);
}

/* The items a search matched, in the order visited; released with its destructor. */
struct ItemList {
  int n = 0;
  int nAlloc = 0;
  VxlItem **apItem = nullptr;
  ItemList() = default;
  ItemList(const ItemList &) = delete;
  ItemList &operator=(const ItemList &) = delete;
  ~ItemList() {
    VxlFree(apItem);
  }
};

int collectSearchCb(ClientData clientData, VxlItem *pItem) {
  ItemList *p = static_cast<ItemList *>(clientData);
  if (p->n == p->nAlloc) {
    p->nAlloc = p->n * 2 + 64;
    p->apItem = static_cast<VxlItem **>(
        VxlRealloc(p->apItem, p->nAlloc * static_cast<int>(sizeof(VxlItem *))));
  }
  p->apItem[p->n++] = pItem;
  return 0;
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

/* What delete has done so far: the redraw its items need, asked for once at the end. */
struct DeleteContext {
  VxlWidget *pCanvas;
  int eRedraw;
};

int deleteSearchCb(ClientData clientData, VxlItem *pItem) {
  DeleteContext *p = static_cast<DeleteContext *>(clientData);
  int eRedraw = VxlItemIsOverlay(pItem) ? STATE_REDRAW_OVERLAY : STATE_REDRAW_ALL;
  if (eRedraw > p->eRedraw) p->eRedraw = eRedraw;
  deleteItem(p->pCanvas, pItem);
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
  DeleteContext context = {pCanvas, STATE_NONE};
  int rc = VxlSearch(pCanvas, objv[2], SEARCHFLAG_SNAPSHOT, deleteSearchCb, &context);
  if (context.eRedraw != STATE_NONE) VxlDrawWhenIdle(pCanvas, context.eRedraw);
  if (rc == TCL_OK) Tcl_ResetResult(interp);
  pCanvas->drawListValid = 0;
  return rc;
}

int coordsSearchCb(ClientData clientData, VxlItem *pItem) {
  *static_cast<VxlItem **>(clientData) = pItem;
  return 0;
}

int coordsUsage(Tcl_Interp *interp, Tcl_Obj *const objv[]) {
  Tcl_WrongNumArgs(interp, 2, objv, "SEARCH COORD-LIST ?COORD-LIST...?");
  return TCL_ERROR;
}

/*
 * widgetCommandCoords --
 *   pathName coords SEARCH ?COORD-LIST ...?
 *   The first matching item's coordinates; with coordinate lists, the item first gets
 *   them: in place when they keep its structure, else through a replacement made from
 *   them that keeps its id, tags, options and place in the display list. Either way the item ends
 * up the newest carrier of its tags. Words that are no coordinate lists (an option, a second list
 * for a one-list type) are a usage error; nothing changes then.
 */
int widgetCommandCoords(ClientData clientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc < 3) return coordsUsage(interp, objv);
  if (objc > 4) {
    int nList;
    Tcl_Obj *const *apList;
    if (VxlGetCoords(objc - 3, objv + 3, &nList, &apList) != objc - 3) {
      return coordsUsage(interp, objv);
    }
  }
  VxlItem *pItem = nullptr;
  if (VxlSearch(pCanvas, objv[2], SEARCHFLAG_FIRST, coordsSearchCb, &pItem) != TCL_OK) {
    return TCL_ERROR;
  }
  if (pItem == nullptr) {
    Tcl_ResetResult(interp);
    return TCL_OK;
  }
  int nList = 0;
  Tcl_Obj *const *apList = nullptr;
  if (objc > 3 &&
      VxlItemCoordWords(pItem->pType, objc - 3, objv + 3, &nList, &apList) != objc - 3) {
    return coordsUsage(interp, objv);
  }
  if (objc > 3 && VxlItemSetCoords(pItem, nList, apList)) {
    itemRedraw(pCanvas, pItem);
    pCanvas->drawListValid = 0;
  } else if (objc > 3) {
    Tcl_ResetResult(interp);
    VxlItem *pNew = VxlItemCreate(pCanvas, objc - 3, objv + 3, pItem);
    if (pNew == nullptr) {
      /* The creation's own message says what was wrong. */
      if (*Tcl_GetStringResult(interp) == '\0') {
        Tcl_AppendResult(interp, "bad coordinate list", (char *)nullptr);
      }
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
  Tcl_ResetResult(interp);
  VxlItemCoords(pItem, Tcl_GetObjResult(interp));
  return TCL_OK;
}

/* The widget and the option word of an itemcget or an itemconfigure query. */
struct ItemOptionContext {
  VxlWidget *pCanvas;
  Tcl_Obj *pOption;
};

int itemcgetSearchCb(ClientData clientData, VxlItem *pItem) {
  ItemOptionContext *p = static_cast<ItemOptionContext *>(clientData);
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
  ItemOptionContext context = {pCanvas, objv[3]};
  return VxlSearch(pCanvas, objv[2], SEARCHFLAG_FIRST, itemcgetSearchCb, &context);
}

int itemconfigureInfoSearchCb(ClientData clientData, VxlItem *pItem) {
  ItemOptionContext *p = static_cast<ItemOptionContext *>(clientData);
  return VxlItemConfigureInfo(p->pCanvas, pItem, p->pOption);
}

/*
 * configureItems --
 *   Sets the option/value pairs on every item of the list, all or none. The options are
 *   first tried on the first item of each type, in the order of the list, and at once put
 *   back: option parsing depends only on the type and the values, so when every type
 *   accepts them no further item can refuse them, and every item is then configured in the
 *   list's order without a saved copy of its options. On failure the message of the first
 *   type that refused them is left and no item has changed.
 */
int configureItems(VxlWidget *pCanvas, const ItemList &items, int nOption,
                   Tcl_Obj *const *apOption) {
  const VxlItemType *apTried[16];
  int nTried = 0;
  for (int i = 0; i < items.n; i++) {
    VxlItem *pItem = items.apItem[i];
    int k = 0;
    while (k < nTried && apTried[k] != pItem->pType) k++;
    /* A type that checks the values against each item is tried on every one. */
    if (k < nTried && pItem->pType->xApply == nullptr) continue;
    int rc = VxlItemConfigure(pCanvas, pItem, nOption, apOption);
    VxlItemConfigureRollback(pItem);
    if (rc != TCL_OK) return TCL_ERROR;
    if (k == nTried && nTried < static_cast<int>(sizeof(apTried) / sizeof(apTried[0]))) {
      apTried[nTried++] = pItem->pType;
    }
  }
  for (int i = 0; i < items.n; i++) {
    if (VxlItemConfigureNow(pCanvas, items.apItem[i], nOption, apOption) != TCL_OK) {
      return TCL_ERROR;
    }
  }
  return TCL_OK;
}

/*
 * widgetCommandItemconfigure --
 *   pathName itemconfigure SEARCH ?-option ?value? ...?
 *   Describes the first matching item's options, or sets options on every matching item:
 *   all of them change, or, when any one refuses them, none.
 */
int widgetCommandItemconfigure(ClientData clientData, Tcl_Interp *interp, int objc,
                               Tcl_Obj *const objv[]) {
  VxlWidget *pCanvas = static_cast<VxlWidget *>(clientData);
  if (objc < 3) {
    Tcl_WrongNumArgs(interp, 2, objv, "SEARCH ?-option ?value? ...?");
    return TCL_ERROR;
  }
  Tcl_ResetResult(interp);
  int rc;
  if (objc <= 4) {
    ItemOptionContext context = {pCanvas, objc == 4 ? objv[3] : nullptr};
    rc = VxlSearch(pCanvas, objv[2], SEARCHFLAG_FIRST, itemconfigureInfoSearchCb, &context);
  } else {
    ItemList items;
    rc = VxlSearch(pCanvas, objv[2], 0, collectSearchCb, &items);
    if (rc == TCL_OK) rc = configureItems(pCanvas, items, objc - 3, objv + 3);
  }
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

/*
 * moveVertex --
 *   Applies a compiled transform to a vertex in place. Compiled transforms are affine (their
 *   last row is 0 0 0 1), so for finite coordinates this is VxlTransformApply without its
 *   division by a w of exactly 1; other transforms take the general way.
 */
void moveVertex(const VxlTransform *pTransform, VxlVertex *pV) {
  const float *m = pTransform->m;
  if (m[12] != 0.0f || m[13] != 0.0f || m[14] != 0.0f || m[15] != 1.0f) {
    VxlTransformApply(pTransform, pV);
    return;
  }
  float x = pV->x, y = pV->y, z = pV->z;
  pV->x = m[0] * x + m[1] * y + m[2] * z + m[3];
  pV->y = m[4] * x + m[5] * y + m[6] * z + m[7];
  pV->z = m[8] * x + m[9] * y + m[10] * z + m[11];
}

/*
 * What the transform subcommand's search has done: the items moved so far, in order, and
 * the coordinates each had before, so that everything can be put back.
 */
struct TransformContext {
  Tcl_Interp *interp;
  const VxlTransform *pTransform;
  ItemList items;
  int nSaved;
  int nSavedAlloc;
  VxlVertex *aSaved;
};

/*
 * transformSearchCb --
 *   Moves the item's vertices, keeping their former coordinates. When one of them would
 *   leave the finite numbers, the item is put back as it was, a message names it and the
 *   search stops.
 */
int transformSearchCb(ClientData clientData, VxlItem *pItem) {
  TransformContext *p = static_cast<TransformContext *>(clientData);
  if (p->nSaved + pItem->nVertex > p->nSavedAlloc) {
    p->nSavedAlloc = (p->nSaved + pItem->nVertex) * 2 + 64;
    p->aSaved = static_cast<VxlVertex *>(
        VxlRealloc(p->aSaved, p->nSavedAlloc * static_cast<int>(sizeof(VxlVertex))));
  }
  VxlVertex *aSaved = p->aSaved + p->nSaved;
  for (int i = 0; i < pItem->nVertex; i++) {
    aSaved[i] = pItem->aVertex[i];
    moveVertex(p->pTransform, &pItem->aVertex[i]);
    if (!VxlVertexIsFinite(&pItem->aVertex[i])) {
      for (int k = 0; k <= i; k++) pItem->aVertex[k] = aSaved[k];
      Tcl_SetObjResult(p->interp, Tcl_ObjPrintf("Transform takes item %d to coordinates that "
                                                "are not finite",
                                                pItem->iId));
      return 1;
    }
  }
  p->nSaved += pItem->nVertex;
  return collectSearchCb(&p->items, pItem);
}

/*
 * widgetCommandTransform --
 *   pathName transform ?-camera? SEARCH TRANSFORM
 *   Moves the matching items' vertices by the compiled transform; with -camera the camera
 *   moves by it too. Nothing moves when the search fails or when any item or the camera
 *   would get coordinates that are not finite: the items moved before are put back.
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
  TransformContext context = {interp, pTransform, {}, 0, 0, nullptr};
  int rc = VxlSearch(pCanvas, objv[objc - 2], 0, transformSearchCb, &context);
  if (rc == TCL_OK && objc == 5) rc = VxlCameraTransform(pCanvas, pTransform);
  const ItemList &items = context.items;
  const VxlVertex *pSaved = context.aSaved;
  for (int i = 0; i < items.n; i++) {
    VxlItem *pItem = items.apItem[i];
    if (rc != TCL_OK) {
      for (int k = 0; k < pItem->nVertex; k++) pItem->aVertex[k] = *pSaved++;
      continue;
    }
    VxlItemChanged(pItem, ITEMFLAG_NORMALS_VALID | ITEMFLAG_BUFFER_VALID);
    if (pItem->pType->xMoved != nullptr) pItem->pType->xMoved(pItem);
    itemRedraw(pCanvas, pItem);
  }
  if (items.n > 0) pCanvas->isSphereValid = 0;
  VxlFree(context.aSaved);
  if (rc == TCL_OK) Tcl_ResetResult(interp);
  VxlTransformDelete(pTransform);
  return rc;
}

/* ---------------------------------------------------------------------------------------
 * The subcommand table: each name with its procedure, in the order the error message
 * lists them.
 */

struct Subcommand {
  const char *zName;
  Tcl_ObjCmdProc *xProc;
};

const Subcommand aSubcommand[] = {
    {"addtag", widgetCommandAddtag},
    {"boundingsphere", VxlWidgetBoundingsphere},
    {"bbox", VxlWidgetBbox},
    {"bind", VxlWidgetBind},
    {"cget", VxlWidgetCget},
    {"configure", VxlWidgetConfigure},
    {"coords", widgetCommandCoords},
    {"create", widgetCommandCreate},
    {"delete", widgetCommandDelete},
    {"dtag", widgetCommandDtag},
    {"find", VxlWidgetFind},
    {"gettags", widgetCommandGettags},
    {"itemcget", widgetCommandItemcget},
    {"itemconfigure", widgetCommandItemconfigure},
    {"lower", VxlWidgetLower},
    {"pick", VxlWidgetPick},
    {"projection", VxlWidgetProjection},
    {"raise", VxlWidgetRaise},
    {"segment", VxlWidgetSegment},
    {"statistics", VxlWidgetStatistics},
    {"transform", widgetCommandTransform},
    {"type", widgetCommandType},
    {nullptr, nullptr},
};

} /* namespace */

/*
 * VxlWidgetCommand --
 *   The widget's own command: finds the subcommand (any unique abbreviation) and runs it.
 */
int VxlWidgetCommand(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  VxlLedgerScope scope(static_cast<VxlWidget *>(clientData)->pLedger);
  if (objc < 2) {
    Tcl_WrongNumArgs(interp, 1, objv, "SUBCOMMAND ...");
    return TCL_ERROR;
  }
  int iIndex;
  if (Tcl_GetIndexFromObjStruct(interp, objv[1], aSubcommand, sizeof(Subcommand), "option", 0,
                                &iIndex) != TCL_OK) {
    return TCL_ERROR;
  }
  return aSubcommand[iIndex].xProc(clientData, interp, objc, objv);
}
