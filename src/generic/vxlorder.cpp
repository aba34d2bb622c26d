/*
 * vxlorder.cpp --
 *
 *   The display list: every item of a widget, linked from the bottom (pBottom, drawn first)
 *   to the top (pTop) through VxlItem.pAbove and pBelow. A new item goes on top; an item
 *   that coords replaces hands its place to the replacement; raise and lower move items.
 *   The scene pass draws in this order (among 3-D faces of equal depth the depth test keeps
 *   the one drawn first), searches over all items visit in it, pick ties follow it, and
 *   the overlay list holds the overlay items in it, top first, so that within one -layer
 *   the higher covers the lower.
 */
#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxlorder.h"
#include "vxlres.h"
#include "vxlsearch.h"
#include "vxlwidget.h"

namespace {

/* The display list's invariants around one item; a violation is an internal fault. */
void assertOrderNode(const VxlWidget *pCanvas, const VxlItem *p) {
  assert((p->pBelow == nullptr) == (p == pCanvas->pBottom));
  assert((p->pAbove == nullptr) == (p == pCanvas->pTop));
  assert(p->pBelow == nullptr || p->pBelow->pAbove == p);
  assert(p->pAbove == nullptr || p->pAbove->pBelow == p);
  (void)pCanvas;
  (void)p;
}

/* The invariants of the whole display list, in debug builds only: the walk costs as much
 * as the list is long, and it would run at every creation and deletion. */
void assertOrderList(const VxlWidget *pCanvas) {
#ifdef VXL_DEBUG_CHECKS
  for (const VxlItem *p = pCanvas->pBottom; p != nullptr; p = p->pAbove) {
    assertOrderNode(pCanvas, p);
  }
#else
  (void)pCanvas;
#endif
}

} /* namespace */

/* Whether the item is on the display list (an item being created is not, yet). */
int VxlOrderHas(const VxlWidget *pCanvas, const VxlItem *pItem) {
  return pItem->pBelow != nullptr || pCanvas->pBottom == pItem;
}

/*
 * VxlOrderInsert --
 *   Puts the item, which is on no display list, just above pUnder, or at the bottom when
 *   pUnder is null. The overlay list is the caller's to keep in step.
 */
void VxlOrderInsert(VxlWidget *pCanvas, VxlItem *pItem, VxlItem *pUnder) {
  assert(!VxlOrderHas(pCanvas, pItem));
  assert(pUnder == nullptr || VxlOrderHas(pCanvas, pUnder));
  VxlItem *pOver = pUnder != nullptr ? pUnder->pAbove : pCanvas->pBottom;
  pItem->pBelow = pUnder;
  pItem->pAbove = pOver;
  if (pUnder != nullptr) {
    pUnder->pAbove = pItem;
  } else {
    pCanvas->pBottom = pItem;
  }
  if (pOver != nullptr) {
    pOver->pBelow = pItem;
  } else {
    pCanvas->pTop = pItem;
  }
  assertOrderNode(pCanvas, pItem);
  assertOrderList(pCanvas);
}

/* Takes the item off the display list; an item that is not on it is left alone. */
void VxlOrderUnlink(VxlWidget *pCanvas, VxlItem *pItem) {
  if (!VxlOrderHas(pCanvas, pItem)) return;
  assertOrderNode(pCanvas, pItem);
  if (pItem->pBelow != nullptr) {
    pItem->pBelow->pAbove = pItem->pAbove;
  } else {
    pCanvas->pBottom = pItem->pAbove;
  }
  if (pItem->pAbove != nullptr) {
    pItem->pAbove->pBelow = pItem->pBelow;
  } else {
    pCanvas->pTop = pItem->pBelow;
  }
  pItem->pBelow = nullptr;
  pItem->pAbove = nullptr;
  assertOrderList(pCanvas);
}

namespace {

/* The items a search matched, as a set (the order of visiting is not kept); released with
 * its destructor. */
struct ItemSet {
  Tcl_HashTable table;
  int n = 0;
  int nOverlay = 0; /* how many of them are overlay items */
  ItemSet() {
    Tcl_InitHashTable(&table, TCL_ONE_WORD_KEYS);
  }
  ItemSet(const ItemSet &) = delete;
  ItemSet &operator=(const ItemSet &) = delete;
  ~ItemSet() {
    Tcl_DeleteHashTable(&table);
  }
  int has(const VxlItem *pItem) {
    return Tcl_FindHashEntry(&table, reinterpret_cast<const char *>(pItem)) != nullptr;
  }
  /* The one member of a set of one. */
  VxlItem *only() {
    assert(n == 1);
    Tcl_HashSearch search;
    return reinterpret_cast<VxlItem *>(Tcl_GetHashKey(&table, Tcl_FirstHashEntry(&table, &search)));
  }
};

int collectSetCb(ClientData clientData, VxlItem *pItem) {
  ItemSet *p = static_cast<ItemSet *>(clientData);
  int isNew;
  Tcl_CreateHashEntry(&p->table, reinterpret_cast<const char *>(pItem), &isNew);
  if (isNew) {
    p->n++;
    if (VxlItemIsOverlay(pItem)) p->nOverlay++;
  }
  return 0;
}

/* The member of the set highest on the display list (isTop) or lowest. */
VxlItem *extremeOf(VxlWidget *pCanvas, ItemSet &set, int isTop) {
  if (set.n == 1) return set.only();
  VxlItem *p = isTop ? pCanvas->pTop : pCanvas->pBottom;
  while (p != nullptr && !set.has(p)) p = isTop ? p->pBelow : p->pAbove;
  assert(p);
  return p;
}

/* Puts the overlay list in the order of the display list again, top first. */
void orderOverlays(VxlWidget *pCanvas) {
  VxlOverlay *pHead = nullptr;
  for (VxlItem *p = pCanvas->pBottom; p != nullptr; p = p->pAbove) {
    if (!VxlItemIsOverlay(p)) continue;
    VxlOverlay *pNode = p->pType->xOverlay(p);
    assert(pNode->pItem == p);
    pNode->pPrev = nullptr;
    pNode->pNext = pHead;
    if (pHead != nullptr) pHead->pPrev = pNode;
    pHead = pNode;
  }
  pCanvas->pOverlay = pHead;
}

/*
 * moveItems --
 *   Moves the items of the set, keeping their order, to just above pUnder (which is not
 *   one of them), or to the bottom when pUnder is null.
 */
void moveItems(VxlWidget *pCanvas, ItemSet &moved, VxlItem *pUnder) {
  assert(pUnder == nullptr || !moved.has(pUnder));
  if (moved.n == 1) {
    VxlItem *pItem = moved.only();
    VxlOrderUnlink(pCanvas, pItem);
    VxlOrderInsert(pCanvas, pItem, pUnder);
    return;
  }
  VxlAllocGuard block(VxlAlloc(moved.n * static_cast<int>(sizeof(VxlItem *))));
  VxlItem **apItem = static_cast<VxlItem **>(block.z);
  int n = 0;
  for (VxlItem *p = pCanvas->pBottom, *pNext; p != nullptr; p = pNext) {
    pNext = p->pAbove;
    if (!moved.has(p)) continue;
    assert(n < moved.n);
    VxlOrderUnlink(pCanvas, p);
    apItem[n++] = p;
  }
  assert(n == moved.n);
  for (int i = 0; i < n; i++) {
    VxlOrderInsert(pCanvas, apItem[i], pUnder);
    pUnder = apItem[i];
  }
}

/*
 * reorder --
 *   pathName raise SEARCH ?aboveThis? and pathName lower SEARCH ?belowThis?
 *   Moves the items SEARCH matches, keeping their order, to just above the topmost item
 *   aboveThis matches (raise) or just below the lowest item belowThis matches (lower), or
 *   to the top or the bottom. A place among the moved items themselves is taken by the
 *   nearest item below it that stays. A SEARCH that matches nothing changes nothing; an
 *   aboveThis or belowThis that matches nothing is an error.
 */
int reorder(VxlWidget *pCanvas, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int isRaise) {
  if (objc != 3 && objc != 4) {
    Tcl_WrongNumArgs(interp, 2, objv, isRaise ? "SEARCH ?aboveThis?" : "SEARCH ?belowThis?");
    return TCL_ERROR;
  }
  VxlItem *pUnder = isRaise ? pCanvas->pTop : nullptr;
  if (objc == 4) {
    ItemSet marks;
    if (VxlSearch(pCanvas, objv[3], 0, collectSetCb, &marks) != TCL_OK) return TCL_ERROR;
    if (marks.n == 0) {
      Tcl_SetObjResult(
          interp, Tcl_ObjPrintf("tagOrId \"%s\" doesn't match any items", Tcl_GetString(objv[3])));
      return TCL_ERROR;
    }
    VxlItem *pMark = extremeOf(pCanvas, marks, isRaise);
    pUnder = isRaise ? pMark : pMark->pBelow;
  }
  ItemSet moved;
  if (VxlSearch(pCanvas, objv[2], 0, collectSetCb, &moved) != TCL_OK) return TCL_ERROR;
  Tcl_ResetResult(interp);
  if (moved.n == 0) return TCL_OK;
  while (pUnder != nullptr && moved.has(pUnder)) pUnder = pUnder->pBelow;
  moveItems(pCanvas, moved, pUnder);
  if (moved.nOverlay > 0) orderOverlays(pCanvas);
  pCanvas->drawListValid = 0;
  VxlDrawWhenIdle(pCanvas, moved.nOverlay == moved.n ? STATE_REDRAW_OVERLAY : STATE_REDRAW_ALL);
  return TCL_OK;
}

} /* namespace */

/* pathName raise SEARCH ?aboveThis? */
int VxlWidgetRaise(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  return reorder(static_cast<VxlWidget *>(clientData), interp, objc, objv, 1);
}

/* pathName lower SEARCH ?belowThis? */
int VxlWidgetLower(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
  return reorder(static_cast<VxlWidget *>(clientData), interp, objc, objv, 0);
}
