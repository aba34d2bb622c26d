/*
 * vxlitem.h --
 *
 *   Items: the record every item begins with, the item type interface, and the item lifecycle,
 *   coordinates, the item table and item drawing (vxlitem.cpp).
 */
#ifndef VXLITEM_H
#define VXLITEM_H

#include "vxlbase.h"

/* Bits of VxlItem.flags. */
enum {
  ITEMFLAG_NORMALS_VALID = 1,      /* caches that depend on vertex positions are current */
  ITEMFLAG_SAVEDOPTIONS_VALID = 2, /* savedOptions must be committed or rolled back */
  ITEMFLAG_BITMAP_VALID = 4,       /* caches that depend on option values are current */
  ITEMFLAG_BUFFER_VALID = 8        /* the item's part of its geometry buffer is current */
};

/* Values of VxlItem.eState, the -state option, in the order of VxlItemStates: a disabled
 * item is drawn but never picked nor current, a hidden one is neither drawn nor picked. */
enum { ITEMSTATE_NORMAL = 0, ITEMSTATE_DISABLED = 1, ITEMSTATE_HIDDEN = 2 };
extern const char *const VxlItemStates[];

/*
 * The record every item type's record begins with (as its member "common"), so the generic
 * layer handles items as VxlItem pointers and reaches a type's own fields only through the
 * type's operations and option table.
 */
struct VxlItem {
  VxlWidget *pCanvas;
  const struct VxlItemType *pType;
  int iId;
  int nVertex;
  VxlVertex *aVertex;
  VxlTag *pTagList;
  Tk_SavedOptions *pSavedOptions; /* the previous option values while a configuration is
                                   * pending (ITEMFLAG_SAVEDOPTIONS_VALID), else null */
  unsigned int flags;
  int eState;      /* ITEMSTATE_NORMAL, _DISABLED or _HIDDEN: -state, and -hidden as a view */
  VxlItem *pBelow; /* the display list, bottom (drawn first) to top: the next item below, */
  VxlItem *pAbove; /* and above (null at the ends) */
  VxlItem *pNextDraw;
};

/* Whether the item is hidden (not drawn, not picked, matched by hidden()). */
inline int VxlItemHidden(const VxlItem *pItem) {
  return pItem->eState == ITEMSTATE_HIDDEN;
}

/* Whether the item is neither picked nor current nor hit by viewport(): hidden or disabled. */
inline int VxlItemInert(const VxlItem *pItem) {
  return pItem->eState != ITEMSTATE_NORMAL;
}

/* The node by which an overlay item sits on its widget's overlay list. */
struct VxlOverlay {
  VxlOverlay *pNext;
  VxlOverlay *pPrev;
  VxlItem *pItem;
};

/*
 * An item type: one constant record of operation slots per type, each record naming the
 * slots it fills (.xDraw = ...); a slot it does not name is null. A type with xOverlay is
 * an overlay type, drawn after the scene without depth testing. Exactly one of xCreate and
 * xMultiCreate is present.
 */
struct VxlItemType {
  const char *zName = nullptr; /* the type's name, as type and type() know it */
  /* The vertex limits of each coordinate list that create and coords read (nMaxVertex -1:
   * no limit); both 0 for types whose lists are of another form (window points). */
  int nMinVertex = 0;
  int nMaxVertex = 0;
  /* The item's data comes in its options: create takes no coordinate list (xCreate is
   * called with a null one) and coords with lists changes the vertices in place only. */
  int isOptionData = 0;
  /* The node that keeps the item on the overlay list; null for 3-D types. */
  VxlOverlay *(*xOverlay)(VxlItem *pItem) = nullptr;
  /* Makes the record from one coordinate list, or leaves a message and returns null. */
  VxlItem *(*xCreate)(VxlWidget *pCanvas, Tcl_Obj *pCoords) = nullptr;
  /* Makes the record from nList coordinate lists, or leaves a message and returns null. */
  VxlItem *(*xMultiCreate)(VxlWidget *pCanvas, int nList, Tcl_Obj *const *apList) = nullptr;
  /* Releases the record and what it owns; null when VxlFree of the record is enough. */
  void (*xDelete)(VxlItem *pItem) = nullptr;
  /* Draws the item, or registers a deferred request; null for types that draw nothing. */
  void (*xDraw)(VxlWidget *pCanvas, VxlItem *pItem) = nullptr;
  /* The rows of the type's option table: the common rows and the type's own, from
   * vxlItemOptions<its own rows>.aSpec; the table is made per interpreter from them. */
  const Tk_OptionSpec *aOption = nullptr;
  /* Adds the item's vertex and face counts to aCount[0] and aCount[1]; may be null. */
  void (*xStatistics)(VxlItem *pItem, int *aCount) = nullptr;
  /* Makes the unshared pResult the list of the coordinates; null for a flat x y z list. */
  void (*xCoords)(VxlItem *pItem, Tcl_Obj *pResult) = nullptr;
  /* Where window point (x, y) lies along the item; null for types that do not answer. */
  double (*xSegment)(VxlItem *pItem, int x, int y) = nullptr;
  /* Whether the item shows under the pick's window point: fills the hit's part, depth,
   * world point (3-D types) and layer (overlay types) for the part nearest the eye; null
   * for types that are never hit. */
  int (*xPick)(VxlItem *pItem, const VxlPickEnv *pEnv, VxlPickHit *pHit) = nullptr;
  /* Reads new coordinate lists into aNew (nVertex entries) when they keep the item's
   * structure, else returns 0 with no message: coords then makes a replacement. */
  int (*xSetCoords)(VxlItem *pItem, int nList, Tcl_Obj *const *apList, VxlVertex *aNew) = nullptr;
  /* The points whose hull holds the item's geometry (world coordinates), which bounds,
   * bounding spheres, culling and the depth order read: sets *paPoint and returns their
   * count. Null: the item's vertices, for types whose geometry is its vertex list. */
  int (*xBound)(VxlItem *pItem, const VxlVertex **paPoint) = nullptr;
  /* Called once new option values are kept (at creation too), before anything reads the
   * item again, so that a type can derive what depends on its options; may be null. */
  void (*xConfigured)(VxlItem *pItem) = nullptr;
  /* Called after the item's vertices moved in place (coords, transform); may be null. */
  void (*xMoved)(VxlItem *pItem) = nullptr;
  /* Called once Tk has set new option values, before they are kept: reads what the type
   * makes of several options together and checks it against the item (so every item of
   * the type is tried, not only the first). On error leaves a message and returns
   * TCL_ERROR with the item's derived state unchanged. With isTrial the values are put
   * back next: it only checks; otherwise it keeps what it read. May be null. */
  int (*xApply)(VxlItem *pItem, int isTrial) = nullptr;
  /* Adds the type's own keys to the dictionary pick gives for a hit; may be null. */
  void (*xPickInfo)(VxlItem *pItem, const VxlPickHit *pHit, Tcl_Obj *pDict) = nullptr;
};

/* ---------------------------------------------------------------------------------------
 * Item option rows. Every item type's table begins with the common rows -tags, -hidden
 * and -state, followed by the type's own rows; vxlItemOptions<aOwn> is that array for an
 * array aOwn of the type's own rows (no end row), made at compile time. A type may give
 * its own rows as several arrays (vxlItemOptions<aShared, aMore>), so that types sharing
 * rows write them once.
 */

/* The tags option type (on the whole item record) and -hidden, the boolean view of
 * -state (vxloptions.cpp). */
extern const Tk_ObjCustomOption tagsOption;
extern const Tk_ObjCustomOption hiddenOption;

enum { VXL_COMMON_ROWS = 3 };

/* The rows of an item type with N rows of its own, ended by an end row. */
template <int N>
struct VxlItemRows {
  Tk_OptionSpec aSpec[VXL_COMMON_ROWS + N + 1];
};

template <int M>
constexpr void VxlCopyRows(Tk_OptionSpec *aDst, int *piRow, const Tk_OptionSpec (&aSrc)[M]) {
  for (int i = 0; i < M; i++) aDst[(*piRow)++] = aSrc[i];
}

/* The common rows, then the rows of each array in turn, then the end row. */
template <int... N>
constexpr VxlItemRows<(0 + ... + N)> VxlJoinItemRows(const Tk_OptionSpec (&...aOwn)[N]) {
  constexpr Tcl_Size iState = static_cast<Tcl_Size>(offsetof(VxlItem, eState));
  VxlItemRows<(0 + ... + N)> rows{};
  rows.aSpec[0] = {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, "", -1, 0, 0, &tagsOption, 0};
  rows.aSpec[1] = {TK_OPTION_CUSTOM, "-hidden", nullptr,       nullptr, "false", -1,
                   iState,           0,         &hiddenOption, 0};
  rows.aSpec[2] = {TK_OPTION_STRING_TABLE, "-state", nullptr, nullptr, "normal", -1, iState, 0,
                   VxlItemStates,          0};
  int iRow = VXL_COMMON_ROWS;
  (VxlCopyRows(rows.aSpec, &iRow, aOwn), ...);
  rows.aSpec[iRow] = {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, nullptr, 0};
  return rows;
}

/* The rows of an item type whose own rows are those of the arrays aOwn, in turn. */
template <const auto &...aOwn>
inline constexpr auto vxlItemOptions = VxlJoinItemRows(aOwn...);

/* The points that bound the item's geometry: its type's xBound's, else its vertices. */
inline int VxlItemBound(VxlItem *pItem, const VxlVertex **paPoint) {
  if (pItem->pType->xBound != nullptr) return pItem->pType->xBound(pItem, paPoint);
  *paPoint = pItem->aVertex;
  return pItem->nVertex;
}

/* One deferred drawing request: drawn after the pass's immediate geometry, by key. */
struct VxlDrawCallback {
  float fDepth;
  int iSeq;
  void (*xCallback)(VxlItem *pItem, ClientData clientData);
  VxlItem *pItem;
  ClientData clientData;
};

/*
 * The record of one item creation (VxlItemCreate): what the type's create and the tag web
 * read while it runs. It lives on VxlItemCreate's stack; the widget's pCreation points at it
 * for the length of the call and is null otherwise. The type's xCreate and xMultiCreate
 * reach it through that pointer rather than an argument, so that the item type interface
 * and every type's create keep their signatures; the tag web reaches it the same way, from
 * the -tags option that Tk parses in the middle of the call.
 */
struct VxlCreation {
  VxlItem *pTemplate; /* while coords makes an item's replacement: the item replaced */
  int nTagReserve;    /* links the item record is to hold room for (VxlItemAlloc takes it) */
  VxlItem *pSlotItem; /* the item being created, once VxlItemAlloc made its block, which */
  VxlTag *pTagSlot;   /* holds nTagSlot free links at pTagSlot for the tag web to hand out */
  int nTagSlot;
};

int VxlGetCoords(int objc, Tcl_Obj *const objv[], int *pnList, Tcl_Obj *const **papList);
int VxlItemCoordWords(const VxlItemType *pType, int objc, Tcl_Obj *const objv[], int *pnList,
                      Tcl_Obj *const **papList);
int VxlCheckCoords(Tcl_Interp *interp, Tcl_Obj *pList, int nMin, int nMax, int *pnVertex);
int VxlSetCoords(Tcl_Interp *interp, Tcl_Obj *pList, int iFirst, VxlItem *pItem);
int VxlReadVertices(int n, Tcl_Obj *const *apElem, int nPer, VxlVertex *aOut);
int VxlItemSetCoords(VxlItem *pItem, int nList, Tcl_Obj *const *apList);
void *VxlItemAlloc(VxlWidget *pCanvas, int nByte);
void VxlItemGetType(VxlItem *pItem, Tcl_Obj *pObj);
void VxlItemCoords(VxlItem *pItem, Tcl_Obj *pResult);
void VxlItemStatistics(VxlItem *pItem, int *aCount);
VxlItem *VxlItemCreate(VxlWidget *pCanvas, int nObj, Tcl_Obj *const apObj[], VxlItem *pTemplate);
int VxlItemConfigure(VxlWidget *pCanvas, VxlItem *pItem, int objc, Tcl_Obj *const objv[]);
int VxlItemConfigureNow(VxlWidget *pCanvas, VxlItem *pItem, int objc, Tcl_Obj *const objv[]);
void VxlItemConfigureCommit(VxlItem *pItem);
void VxlItemConfigureRollback(VxlItem *pItem);
int VxlItemConfigureInfo(VxlWidget *pCanvas, VxlItem *pItem, Tcl_Obj *pName);
int VxlItemCget(VxlWidget *pCanvas, VxlItem *pItem, Tcl_Obj *pName);
void VxlItemDelete(VxlItem *pItem);
int VxlItemIsOverlay(const VxlItem *pItem);
void VxlItemChanged(VxlItem *pItem, unsigned int flags);
Tcl_HashEntry *VxlItemEntry(VxlWidget *pCanvas, int iId);
VxlItem *VxlItemWithId(VxlWidget *pCanvas, int iId);

/* Item drawing. */
void VxlItemDraw(VxlWidget *pCanvas, VxlItem *pItem);
void VxlItemDrawCallback(VxlWidget *pCanvas, void (*xCallback)(VxlItem *, ClientData),
                         VxlItem *pItem, ClientData clientData, float fDepth);
void VxlItemDrawDoCallbacks(VxlWidget *pCanvas);
void VxlItemDrawOverlay(VxlWidget *pCanvas);
float VxlItemDepth(const VxlTransform *pTransform, VxlItem *pItem);

#endif /* VXLITEM_H */
