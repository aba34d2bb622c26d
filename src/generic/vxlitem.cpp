/*
 * vxlitem.cpp --
 *
 *   Items apart from their types: the type names create accepts, coordinate arguments, the
 *   item lifecycle (create, configure with commit and rollback, cget, delete) and the item
 *   table that finds a widget's items by id.
 *
 *   The item side of a redraw: drawing the visible 3-D items, the batch of deferred drawing
 *   requests that translucent geometry and overlay items register (run in ascending key
 *   order, the later registration first on equal keys), the overlay pass, and the depth of
 *   an item under a transform. Every item's id is loaded as the OpenGL selection name
 *   before it draws, so the same drawing serves picking.
 */
#include "vxlbase.h"
#include "vxldraw.h"
#include "vxlitem.h"
#include "vxloptions.h"
#include "vxlorder.h"
#include "vxlref.h"
#include "vxlregistry.h"
#include "vxlres.h"
#include "vxltag.h"
#include "vxltext.h"
#include "vxltransform.h"
#include "vxlwidget.h"

#include <GL/gl.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

/* The number of requests the deferred-drawing array grows by. */
constexpr int CALLBACK_CHUNK = 1000;

int cmpCallback(const void *pA, const void *pB) {
  const VxlDrawCallback *a = static_cast<const VxlDrawCallback *>(pA);
  const VxlDrawCallback *b = static_cast<const VxlDrawCallback *>(pB);
  float d = a->fDepth - b->fDepth;
  if (d > 0) return 1;
  if (d < 0) return -1;
  return b->iSeq - a->iSeq;
}

int isDrawn3d(const VxlItem *pItem) {
  return pItem->pType->xDraw != nullptr && pItem->pType->xOverlay == nullptr;
}

} /* namespace */

/* Draws one visible 3-D item of the scene pass, whole; overlay items and lights are
 * skipped. */
void VxlItemDraw(VxlWidget *pCanvas, VxlItem *pItem) {
  if (!isDrawn3d(pItem) || VxlItemHidden(pItem)) return;
  /* Names matter only to selection renders; outside them OpenGL ignores them. */
  if (VxlPassPicking(pCanvas->pPass)) glLoadName(pItem->iId);
  pItem->pType->xDraw(pCanvas, pItem);
}

/*
 * VxlItemDrawCallback --
 *   Registers a deferred drawing request with its sort key. During a selection render
 *   order does not matter, so the request is drawn at once instead.
 */
void VxlItemDrawCallback(VxlWidget *pCanvas, void (*xCallback)(VxlItem *, ClientData),
                         VxlItem *pItem, ClientData clientData, float fDepth) {
  if (VxlPassPicking(pCanvas->pPass)) {
    xCallback(pItem, clientData);
    return;
  }
  if (pCanvas->nCallback == pCanvas->nCallbackAlloc) {
    pCanvas->nCallbackAlloc += CALLBACK_CHUNK;
    pCanvas->aCallback = static_cast<VxlDrawCallback *>(VxlRealloc(
        pCanvas->aCallback, pCanvas->nCallbackAlloc * static_cast<int>(sizeof(VxlDrawCallback))));
  }
  VxlDrawCallback *pNew = &pCanvas->aCallback[pCanvas->nCallback];
  pNew->fDepth = fDepth;
  pNew->iSeq = pCanvas->nCallback;
  pNew->xCallback = xCallback;
  pNew->pItem = pItem;
  pNew->clientData = clientData;
  pCanvas->nCallback++;
}

/* Sorts and runs the pending requests of the open pass and empties the batch (the array is
 * kept). */
void VxlItemDrawDoCallbacks(VxlWidget *pCanvas) {
  VxlDrawPass *pPass = pCanvas->pPass;
  assert(pPass != nullptr);
  /* Requests often come sorted already (one item's translucent faces): a look costs less
   * than a sort. */
  int isSorted = 1;
  for (int i = 1; i < pCanvas->nCallback && isSorted; i++) {
    isSorted = cmpCallback(&pCanvas->aCallback[i - 1], &pCanvas->aCallback[i]) < 0;
  }
  if (!isSorted) {
    qsort(pCanvas->aCallback, pCanvas->nCallback, sizeof(VxlDrawCallback), cmpCallback);
  }
  /* A request may draw the ones after it too, moving the pass's iCallback on. */
  for (pPass->iCallback = 0; pPass->iCallback < pCanvas->nCallback;) {
    VxlDrawCallback *p = &pCanvas->aCallback[pPass->iCallback++];
    if (pPass->isPicking) glLoadName(p->pItem->iId);
    p->xCallback(p->pItem, p->clientData);
  }
  pCanvas->nCallback = 0;
}

/*
 * VxlItemDrawOverlay --
 *   The overlay pass: the overlay items, newest first, register their requests by layer,
 *   which then run without depth testing or depth writes.
 */
void VxlItemDrawOverlay(VxlWidget *pCanvas) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  for (VxlOverlay *p = pCanvas->pOverlay; p != nullptr; p = p->pNext) {
    VxlItem *pItem = p->pItem;
    if (pItem->pType->xDraw == nullptr || VxlItemHidden(pItem)) continue;
    if (VxlPassPicking(pCanvas->pPass)) glLoadName(pItem->iId);
    pItem->pType->xDraw(pCanvas, pItem);
  }
  VxlItemDrawDoCallbacks(pCanvas);
  VxlLabelPassDone(pCanvas);
  VxlPassFontsFree(pCanvas);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

/*
 * VxlItemDepth --
 *   The greatest z of the item's bounding points (VxlItemBound) under pTransform; -2.0 for overlay
 * items, lights and items without vertices, which sorts them below every visible item.
 */
float VxlItemDepth(const VxlTransform *pTransform, VxlItem *pItem) {
  float fDepth = -2.0f;
  if (!isDrawn3d(pItem)) return fDepth;
  /* Only the transformed z is needed: the third row over w, as VxlTransformApply has it. */
  const float *m = pTransform->m;
  const VxlVertex *aV;
  int n = VxlItemBound(pItem, &aV);
  for (int i = 0; i < n; i++) {
    const VxlVertex &v = aV[i];
    float z = (m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11]) /
              (m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15]);
    if (z > fDepth) fDepth = z;
  }
  return fDepth;
}

/* ---------------------------------------------------------------------------------------
 * The item types and coordinate arguments.
 */

namespace {

/* The overlay list's invariants around one node; a violation is an internal fault. */
void assertOverlayNode(const VxlWidget *pCanvas, const VxlOverlay *p) {
  assert(p->pNext == nullptr || p->pNext->pPrev == p);
  assert((p->pPrev == nullptr) == (p == pCanvas->pOverlay));
  assert(p->pPrev == nullptr || p->pPrev->pNext == p);
  assert(p->pItem->pType->xOverlay != nullptr);
  (void)pCanvas;
  (void)p;
}

/* The invariants of every node of the overlay list, in debug builds only: the walk costs
 * as much as the list is long, and it runs at every overlay item's creation and deletion. */
void assertOverlayList(const VxlWidget *pCanvas) {
#ifdef VXL_DEBUG_CHECKS
  for (const VxlOverlay *p = pCanvas->pOverlay; p != nullptr; p = p->pNext) {
    assertOverlayNode(pCanvas, p);
  }
#else
  (void)pCanvas;
#endif
}

} /* namespace */

int VxlItemIsOverlay(const VxlItem *pItem) {
  return pItem->pType->xOverlay != nullptr;
}

/*
 * isOptionWord --
 *   Whether a creation argument after the first is an option word rather than a further
 *   coordinate list: one word (no white space in it) that does not read as a number. So
 *   "-color" ends the coordinates, while "-1 0 0", "1e5 0 0" and "-inf 0 0" do not.
 */
int isOptionWord(Tcl_Obj *pArg) {
  Tcl_Size nLen;
  const char *z = Tcl_GetStringFromObj(pArg, &nLen);
  for (int i = 0; i < nLen; i++) {
    if (isspace(static_cast<unsigned char>(z[i]))) return 0;
  }
  double v;
  return nLen == 0 || Tcl_GetDouble(nullptr, z, &v) != TCL_OK;
}

const Tcl_ObjType *vxlDoubleType = nullptr;
const Tcl_ObjType *vxlIntType = nullptr;

/*
 * VxlGetCoords --
 *   Splits creation arguments into coordinate arguments and options: after the first, an
 *   argument is a further coordinate argument unless it is an option word (see
 *   isOptionWord). A single argument that is a list of lists holds the coordinate lists
 *   itself. Returns the number of arguments taken (0 for an empty first list); *papList
 *   and *pnList receive the coordinate lists.
 */
int VxlGetCoords(int objc, Tcl_Obj *const objv[], int *pnList, Tcl_Obj *const **papList) {
  int nTaken = 1;
  while (nTaken < objc && !isOptionWord(objv[nTaken])) nTaken++;
  if (nTaken == 1) {
    Tcl_Size nElem;
    Tcl_Obj **apElem;
    if (Tcl_ListObjGetElements(nullptr, objv[0], &nElem, &apElem) == TCL_OK) {
      Tcl_Size nInner;
      if (nElem == 0) {
        *pnList = 0;
        *papList = nullptr;
        return 0;
      }
      /* A first element that reads as a number is one word, not a list of several: it is
       * not turned into a list, which would throw away the number it holds. */
      double v;
      if (VxlGetDouble(nullptr, apElem[0], &v) != TCL_OK &&
          Tcl_ListObjLength(nullptr, apElem[0], &nInner) == TCL_OK && nInner > 1) {
        *pnList = nElem;
        *papList = apElem;
        return 1;
      }
    }
  }
  *pnList = nTaken;
  *papList = objv;
  return nTaken;
}

/*
 * VxlItemCoordWords --
 *   How many of the arguments an item of the type takes as coordinate arguments: one for a
 *   type made from a single list, else as many as VxlGetCoords takes (at least one). The
 *   coordinate lists in them go to *pnList and *papList (none for an empty first list).
 */
int VxlItemCoordWords(const VxlItemType *pType, int objc, Tcl_Obj *const objv[], int *pnList,
                      Tcl_Obj *const **papList) {
  *pnList = 0;
  *papList = nullptr;
  if (objc < 1) return 0;
  if (pType->xCreate != nullptr) {
    *pnList = 1;
    *papList = objv;
    return 1;
  }
  int nTaken = VxlGetCoords(objc, objv, pnList, papList);
  return nTaken < 1 ? 1 : nTaken;
}

/*
 * VxlCheckCoords --
 *   Checks that a coordinate list holds whole x y z triples, between nMin and nMax of them
 *   (nMax -1: no limit), and stores the vertex count through pnVertex when it is given.
 */
int VxlCheckCoords(Tcl_Interp *interp, Tcl_Obj *pList, int nMin, int nMax, int *pnVertex) {
  Tcl_Size n;
  if (Tcl_ListObjLength(interp, pList, &n) != TCL_OK) return TCL_ERROR;
  const char *zMessage = nullptr;
  if (n == 0 || n % 3) {
    zMessage = "Invalid coordinates list: ";
  } else if (n / 3 < nMin) {
    zMessage = "Insufficient coordinates: ";
  } else if (nMax >= 0 && n / 3 > nMax) {
    zMessage = "Too many coordinates: ";
  }
  if (zMessage != nullptr) {
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, zMessage, Tcl_GetString(pList), (char *)nullptr);
    return TCL_ERROR;
  }
  if (pnVertex != nullptr) *pnVertex = n / 3;
  return TCL_OK;
}

/*
 * VxlSetCoords --
 *   Stores a checked coordinate list as the item's vertices from iFirst on. On a bad number
 *   Tcl's message is left and the triples before it stay stored.
 */
int VxlSetCoords(Tcl_Interp *interp, Tcl_Obj *pList, int iFirst, VxlItem *pItem) {
  Tcl_Size n;
  Tcl_Obj **apElem;
  if (Tcl_ListObjGetElements(interp, pList, &n, &apElem) != TCL_OK) return TCL_ERROR;
  for (int k = 0; k < n / 3; k++) {
    double aXyz[3];
    for (int i = 0; i < 3; i++) {
      if (VxlGetDouble(interp, apElem[3 * k + i], &aXyz[i]) != TCL_OK) return TCL_ERROR;
    }
    VxlVertex *pV = &pItem->aVertex[iFirst + k];
    pV->x = static_cast<float>(aXyz[0]);
    pV->y = static_cast<float>(aXyz[1]);
    pV->z = static_cast<float>(aXyz[2]);
  }
  if (iFirst + n / 3 > pItem->nVertex) pItem->nVertex = iFirst + n / 3;
  return TCL_OK;
}

/*
 * VxlReadVertices --
 *   Reads n numbers, nPer (2 or 3) a vertex, into n / nPer vertices (z is 0 for pairs).
 *   Returns 0, leaving no message, when a number fails.
 */
int VxlReadVertices(int n, Tcl_Obj *const *apElem, int nPer, VxlVertex *aOut) {
  assert(nPer == 2 || nPer == 3);
  Tcl_Obj *const *apEnd = apElem + n / nPer * nPer;
  for (; apElem < apEnd; apElem += nPer, aOut++) {
    double x, y, z = 0.0;
    if (VxlGetDouble(nullptr, apElem[0], &x) != TCL_OK ||
        VxlGetDouble(nullptr, apElem[1], &y) != TCL_OK ||
        (nPer == 3 && VxlGetDouble(nullptr, apElem[2], &z) != TCL_OK)) {
      return 0;
    }
    aOut->x = static_cast<float>(x);
    aOut->y = static_cast<float>(y);
    aOut->z = static_cast<float>(z);
  }
  return 1;
}

/*
 * VxlItemSetCoords --
 *   Gives the item the coordinate lists of the coords subcommand's arguments (as
 *   VxlItemCoordWords splits them, all arguments taken) in place, when they keep its structure (its
 * type decides: the same vertex groups and sharing, nothing to rebuild from outside), and leaves it
 * as a replacement made from them would stand: the caches over its vertices stale and the item the
 * newest carrier of each of its tags. Returns 1 when it did; 0, changing nothing and leaving no
 * message, when a replacement must be made (also for any argument a replacement would refuse or
 *   treat otherwise, so that errors come from one place).
 */
int VxlItemSetCoords(VxlItem *pItem, int nList, Tcl_Obj *const *apList) {
  const VxlItemType *pType = pItem->pType;
  if ((vxlReferencePaths & REFERENCE_COORDS) || pType->xSetCoords == nullptr || nList < 1) {
    return 0;
  }
  assert(pType->xMultiCreate != nullptr || nList == 1);
  VxlVertex aLocal[16];
  VxlAllocGuard block(nullptr);
  VxlVertex *aNew = aLocal;
  int nVertex = pItem->nVertex;
  if (nVertex > static_cast<int>(sizeof(aLocal) / sizeof(aLocal[0]))) {
    block.z = VxlAlloc(nVertex * static_cast<int>(sizeof(VxlVertex)));
    aNew = static_cast<VxlVertex *>(block.z);
  }
  if (!pType->xSetCoords(pItem, nList, apList, aNew)) return 0;
  memcpy(pItem->aVertex, aNew, nVertex * sizeof(VxlVertex));
  VxlItemChanged(pItem, ITEMFLAG_NORMALS_VALID | ITEMFLAG_BUFFER_VALID);
  if (pType->xMoved != nullptr) pType->xMoved(pItem);
  pItem->pCanvas->isSphereValid = 0;
  VxlTagsToFront(pItem->pCanvas, pItem);
  return 1;
}

void VxlItemGetType(VxlItem *pItem, Tcl_Obj *pObj) {
  Tcl_SetStringObj(pObj, pItem->pType->zName, -1);
}

/* A new number object for v, whose bits are bits, remembered in place of the oldest one. */
Tcl_Obj *VxlNumberObjs::make(float v, unsigned int bits) {
  Tcl_Obj *pObj = Tcl_NewDoubleObj(v);
  aBits[iNext] = bits;
  apObj[iNext] = pObj;
  iNext = (iNext + 1) & (N_RECENT - 1);
  if (n < N_RECENT) n++;
  return pObj;
}

/*
 * VxlItemCoords --
 *   Makes pResult, an unshared object (the interpreter's reset result, say, which then
 *   needs no object of its own), the list of the item's coordinates, made in one piece
 *   from its elements.
 */
void VxlItemCoords(VxlItem *pItem, Tcl_Obj *pResult) {
  assert(!Tcl_IsShared(pResult));
  if (pItem->pType->xCoords != nullptr) {
    pItem->pType->xCoords(pItem, pResult);
    return;
  }
  int n = 3 * pItem->nVertex;
  VxlObjArray objs(n);
  Tcl_Obj **apObj = objs.ap;
  VxlNumberObjs numbers;
  for (int i = 0; i < pItem->nVertex; i++) {
    apObj[3 * i] = numbers.get(pItem->aVertex[i].x);
    apObj[3 * i + 1] = numbers.get(pItem->aVertex[i].y);
    apObj[3 * i + 2] = numbers.get(pItem->aVertex[i].z);
  }
  Tcl_SetListObj(pResult, n, apObj);
}

/* Adds the counts of a drawn 3-D item (hidden ones too): vertices, then the type's own. */
void VxlItemStatistics(VxlItem *pItem, int *aCount) {
  if (pItem->pType->xDraw == nullptr || pItem->pType->xOverlay != nullptr) return;
  aCount[0] += pItem->nVertex;
  if (pItem->pType->xStatistics != nullptr) pItem->pType->xStatistics(pItem, aCount);
}

/* ---------------------------------------------------------------------------------------
 * Item lifecycle.
 */

namespace {

/* New option values are kept: the type derives what depends on them, and bounds that
 * follow options (a type with xBound) are stale. */
void itemConfigured(VxlItem *pItem) {
  if (pItem->pType->xConfigured != nullptr) pItem->pType->xConfigured(pItem);
  if (pItem->pType->xBound != nullptr) pItem->pCanvas->isSphereValid = 0;
}

} /* namespace */

/*
 * VxlItemConfigure --
 *   Applies option/value pairs, keeping the previous values until the caller commits or
 *   rolls back. On failure Tk has put back what it changed and left its message.
 */
int VxlItemConfigure(VxlWidget *pCanvas, VxlItem *pItem, int objc, Tcl_Obj *const objv[]) {
  assert(!(pItem->flags & ITEMFLAG_SAVEDOPTIONS_VALID));
  pItem->pSavedOptions = static_cast<Tk_SavedOptions *>(VxlAlloc(sizeof(Tk_SavedOptions)));
  int rc = Tk_SetOptions(pCanvas->interp, reinterpret_cast<char *>(pItem),
                         VxlItemOptionTable(pCanvas->interp, pItem->pType), objc, objv,
                         pCanvas->tkwin, pItem->pSavedOptions, nullptr);
  pItem->flags |= ITEMFLAG_SAVEDOPTIONS_VALID;
  if (rc == TCL_OK && pItem->pType->xApply != nullptr) rc = pItem->pType->xApply(pItem, 1);
  return rc;
}

/*
 * VxlItemConfigureNow --
 *   Applies option/value pairs at once, keeping nothing for a rollback, and leaves the
 *   item as a commit would. For items whose type has already accepted the same pairs in
 *   this command: option parsing depends only on the type and the values.
 */
int VxlItemConfigureNow(VxlWidget *pCanvas, VxlItem *pItem, int objc, Tcl_Obj *const objv[]) {
  assert(!(pItem->flags & ITEMFLAG_SAVEDOPTIONS_VALID));
  int rc = Tk_SetOptions(pCanvas->interp, reinterpret_cast<char *>(pItem),
                         VxlItemOptionTable(pCanvas->interp, pItem->pType), objc, objv,
                         pCanvas->tkwin, nullptr, nullptr);
  if (rc == TCL_OK && pItem->pType->xApply != nullptr) rc = pItem->pType->xApply(pItem, 0);
  VxlItemChanged(pItem, ITEMFLAG_NORMALS_VALID | ITEMFLAG_BITMAP_VALID | ITEMFLAG_BUFFER_VALID);
  if (rc == TCL_OK) itemConfigured(pItem);
  return rc;
}

/* Keeps the new option values; every cache of the item is then stale. */
void VxlItemConfigureCommit(VxlItem *pItem) {
  if (!(pItem->flags & ITEMFLAG_SAVEDOPTIONS_VALID)) return;
  Tk_FreeSavedOptions(pItem->pSavedOptions);
  VxlFree(pItem->pSavedOptions);
  pItem->pSavedOptions = nullptr;
  pItem->flags &= ~ITEMFLAG_SAVEDOPTIONS_VALID;
  VxlItemChanged(pItem, ITEMFLAG_NORMALS_VALID | ITEMFLAG_BITMAP_VALID | ITEMFLAG_BUFFER_VALID);
  itemConfigured(pItem);
}

/*
 * VxlItemChanged --
 *   The item's positions or options have changed: the caches named by flags are stale,
 *   and the widget counts the change, so that caches spanning several items (the
 *   geometry buffers' runs) know to look at their items again.
 */
void VxlItemChanged(VxlItem *pItem, unsigned int flags) {
  pItem->flags &= ~flags;
  pItem->pCanvas->nItemChange++;
}

/* Puts the previous option values back. */
void VxlItemConfigureRollback(VxlItem *pItem) {
  if (!(pItem->flags & ITEMFLAG_SAVEDOPTIONS_VALID)) return;
  Tk_RestoreSavedOptions(pItem->pSavedOptions);
  VxlFree(pItem->pSavedOptions);
  pItem->pSavedOptions = nullptr;
  pItem->flags &= ~ITEMFLAG_SAVEDOPTIONS_VALID;
}

/* The interpreter result becomes Tk's description of one option (or all, pName null). */
int VxlItemConfigureInfo(VxlWidget *pCanvas, VxlItem *pItem, Tcl_Obj *pName) {
  Tcl_Obj *pInfo =
      Tk_GetOptionInfo(pCanvas->interp, reinterpret_cast<char *>(pItem),
                       VxlItemOptionTable(pCanvas->interp, pItem->pType), pName, pCanvas->tkwin);
  if (pInfo == nullptr) return TCL_ERROR;
  Tcl_SetObjResult(pCanvas->interp, pInfo);
  return TCL_OK;
}

/* The interpreter result becomes the option's current value. */
int VxlItemCget(VxlWidget *pCanvas, VxlItem *pItem, Tcl_Obj *pName) {
  Tcl_Obj *pValue =
      Tk_GetOptionValue(pCanvas->interp, reinterpret_cast<char *>(pItem),
                        VxlItemOptionTable(pCanvas->interp, pItem->pType), pName, pCanvas->tkwin);
  if (pValue == nullptr) return TCL_ERROR;
  Tcl_SetObjResult(pCanvas->interp, pValue);
  return TCL_OK;
}

namespace {

/* The most tag links an item's block makes room for while it is created. */
constexpr int TAG_ROOM_MOST = 1024;

/*
 * tagsAhead --
 *   How many tag links an item about to be made will get: the template's, or the names
 *   of the -tags values among the option words (a word that abbreviates -tags counts; the
 *   count is only the room made for them in the item's block).
 */
int tagsAhead(const VxlItem *pTemplate, int nWord, Tcl_Obj *const *apWord) {
  int n = 0;
  if (pTemplate != nullptr) {
    for (const VxlTag *p = pTemplate->pTagList; p != nullptr && n < TAG_ROOM_MOST;
         p = p->pNextTag) {
      n++;
    }
    return n;
  }
  for (int i = 0; i + 1 < nWord; i += 2) {
    Tcl_Size nLen, nName;
    const char *z = Tcl_GetStringFromObj(apWord[i], &nLen);
    if (nLen >= 2 && nLen <= 5 && strncmp(z, "-tags", nLen) == 0 &&
        Tcl_ListObjLength(nullptr, apWord[i + 1], &nName) == TCL_OK) {
      n += nName;
      /* The room is only a head start: further links take blocks of their own. */
      if (n > TAG_ROOM_MOST) return TAG_ROOM_MOST;
    }
  }
  return n;
}

/* Ends the handing out of links from the block of the item just made. */
void endTagSlots(VxlCreation *pCreation) {
  pCreation->pSlotItem = nullptr;
  pCreation->pTagSlot = nullptr;
  pCreation->nTagSlot = 0;
}

} /* namespace */

/*
 * VxlItemAlloc --
 *   The block of an item record of nByte bytes (its type's arrays included), for the type's
 *   create, with room behind it for the tag links that the item is expected to get while it
 *   is created (the creation record's nTagReserve, which this takes); the tag web takes them
 *   from there during the creation.
 */
void *VxlItemAlloc(VxlWidget *pCanvas, int nByte) {
  VxlCreation *pCreation = pCanvas->pCreation;
  assert(pCreation != nullptr);
  int nHead = (nByte + 7) & ~7;
  int nSlot = pCreation->nTagReserve;
  pCreation->nTagReserve = 0;
  char *z = static_cast<char *>(VxlAlloc(nHead + nSlot * static_cast<int>(sizeof(VxlTag))));
  pCreation->pSlotItem = reinterpret_cast<VxlItem *>(z);
  pCreation->pTagSlot = reinterpret_cast<VxlTag *>(z + nHead);
  pCreation->nTagSlot = nSlot;
  return z;
}

/*
 * VxlItemCreate --
 *   Makes an item from TYPE, coordinate arguments and options, or, with a template, from
 *   coordinate arguments alone with the template's type, options and tags. The item is
 *   configured, with nothing kept for a rollback (an item that fails is deleted whole), but
 *   has no id yet. It goes on top of the display list, or, with a template, just below the
 *   template (and likewise on the overlay list), to take its place once the template is
 *   deleted. Returns null with a message. While it runs, pCanvas->pCreation points at the
 *   record of this creation (VxlCreation).
 */
VxlItem *VxlItemCreate(VxlWidget *pCanvas, int nObj, Tcl_Obj *const apObj[], VxlItem *pTemplate) {
  Tcl_Interp *interp = pCanvas->interp;
  const VxlItemType *pType;
  int iCoords;
  if (pTemplate != nullptr) {
    pType = pTemplate->pType;
    iCoords = 0;
  } else {
    if (VxlItemTypeFromObj(interp, apObj[0], &pType) != TCL_OK) return nullptr;
    iCoords = 1;
  }
  assert((pType->xCreate == nullptr) != (pType->xMultiCreate == nullptr));

  if (iCoords >= nObj && !(pType->isOptionData && pTemplate == nullptr)) {
    Tcl_WrongNumArgs(interp, 0, apObj, "TYPE COORD-LIST ?OPTION VALUE...?");
    return nullptr;
  }
  VxlItem *pItem;
  int iOptions;
  /* The type may look at the item it replaces (a light takes over its unit). */
  VxlCreation creation = {};
  creation.pTemplate = pTemplate;
  VxlCallScope<VxlCreation> scope(&pCanvas->pCreation, &creation);
  if (pType->isOptionData && pTemplate == nullptr) {
    iOptions = iCoords;
    creation.nTagReserve = tagsAhead(pTemplate, nObj - iOptions, apObj + iOptions);
    pItem = pType->xCreate(pCanvas, nullptr);
  } else if (pType->xCreate != nullptr) {
    iOptions = iCoords + 1;
    creation.nTagReserve = tagsAhead(pTemplate, nObj - iOptions, apObj + iOptions);
    pItem = pType->xCreate(pCanvas, apObj[iCoords]);
  } else {
    int nList;
    Tcl_Obj *const *apList;
    int nTaken = VxlGetCoords(nObj - iCoords, apObj + iCoords, &nList, &apList);
    if (nTaken < 1) {
      /* An empty first list: the type refuses it with its own message. */
      nTaken = 1;
      nList = 1;
      apList = apObj + iCoords;
    }
    iOptions = iCoords + nTaken;
    creation.nTagReserve = tagsAhead(pTemplate, nObj - iOptions, apObj + iOptions);
    pItem = pType->xMultiCreate(pCanvas, nList, apList);
  }
  /* Only the type's create reads these; the tag slots stay open through the options. */
  creation.nTagReserve = 0;
  creation.pTemplate = nullptr;
  if (pItem == nullptr) return nullptr;
  pItem->pType = pType;
  pItem->pCanvas = pCanvas;
  pItem->pBelow = nullptr;
  pItem->pAbove = nullptr;

  Tk_OptionTable table = VxlItemOptionTable(interp, pType);
  int rc = Tk_InitOptions(interp, reinterpret_cast<char *>(pItem), table, pCanvas->tkwin);
  assert(rc == TCL_OK);

  if (pTemplate != nullptr) {
    Tcl_Obj *pInfo = Tk_GetOptionInfo(interp, reinterpret_cast<char *>(pTemplate), table, nullptr,
                                      pCanvas->tkwin);
    assert(pInfo);
    Tcl_IncrRefCount(pInfo);
    Tcl_Size nInfo;
    Tcl_Obj **apInfo;
    Tcl_ListObjGetElements(nullptr, pInfo, &nInfo, &apInfo);
    VxlAllocGuard pairs(VxlAlloc(2 * nInfo * static_cast<int>(sizeof(Tcl_Obj *))));
    Tcl_Obj **apPair = static_cast<Tcl_Obj **>(pairs.z);
    int nPair = 0;
    for (int i = 0; i < nInfo; i++) {
      Tcl_Size nDesc;
      Tcl_Obj **apDesc;
      Tcl_ListObjGetElements(nullptr, apInfo[i], &nDesc, &apDesc);
      if (nDesc != 5) continue;
      apPair[2 * nPair] = apDesc[0];
      apPair[2 * nPair + 1] = apDesc[4];
      nPair++;
    }
    rc = VxlItemConfigureNow(pCanvas, pItem, 2 * nPair, apPair);
    Tcl_DecrRefCount(pInfo);
  } else {
    rc = VxlItemConfigureNow(pCanvas, pItem, nObj - iOptions, apObj + iOptions);
  }
  endTagSlots(&creation);
  if (rc != TCL_OK) {
    VxlRemoveTagFromItem(pCanvas, nullptr, pItem);
    VxlItemDelete(pItem);
    return nullptr;
  }
  VxlOrderInsert(pCanvas, pItem, pTemplate != nullptr ? pTemplate->pBelow : pCanvas->pTop);

  if (pType->xOverlay != nullptr) {
    VxlOverlay *pOverlay = pType->xOverlay(pItem);
    assert(pOverlay);
    assert(!(pTemplate && !pCanvas->pOverlay));
    assertOverlayList(pCanvas);
    pOverlay->pItem = pItem;
    if (pTemplate != nullptr) {
      VxlOverlay *pAfter = pType->xOverlay(pTemplate);
      pOverlay->pPrev = pAfter;
      pOverlay->pNext = pAfter->pNext;
      if (pAfter->pNext != nullptr) pAfter->pNext->pPrev = pOverlay;
      pAfter->pNext = pOverlay;
    } else {
      pOverlay->pPrev = nullptr;
      pOverlay->pNext = pCanvas->pOverlay;
      if (pCanvas->pOverlay != nullptr) pCanvas->pOverlay->pPrev = pOverlay;
      pCanvas->pOverlay = pOverlay;
    }
    assertOverlayNode(pCanvas, pOverlay);
    assertOverlayList(pCanvas);
  }
  return pItem;
}

/*
 * VxlItemDelete --
 *   Takes the item off the display and overlay lists, releases its option values and its
 *   record. The caller has removed its tags and its entry in the item table. The cached
 *   draw list is dropped at once: a viewport search still running (a delete whose
 *   expression matches a viewport after its first deletions) draws the scene again and
 *   must not walk it.
 */
void VxlItemDelete(VxlItem *pItem) {
  VxlWidget *pCanvas = pItem->pCanvas;
  pCanvas->drawListValid = 0;
  if (pItem->flags & ITEMFLAG_SAVEDOPTIONS_VALID) VxlItemConfigureCommit(pItem);
  VxlOrderUnlink(pCanvas, pItem);
  if (pItem->pType->xOverlay != nullptr) {
    VxlOverlay *pNode = pItem->pType->xOverlay(pItem);
    if (pNode->pItem == pItem) {
      assertOverlayNode(pCanvas, pNode);
      assertOverlayList(pCanvas);
      if (pNode->pPrev != nullptr) pNode->pPrev->pNext = pNode->pNext;
      if (pNode->pNext != nullptr) pNode->pNext->pPrev = pNode->pPrev;
      if (pCanvas->pOverlay == pNode) pCanvas->pOverlay = pNode->pNext;
      assertOverlayList(pCanvas);
    }
  }
  VxlFreeItemOptions(pItem);
  if (pItem->pType->xDelete != nullptr) {
    pItem->pType->xDelete(pItem);
  } else {
    VxlFree(pItem);
  }
}

/* ---------------------------------------------------------------------------------------
 * The item table: a widget's items by id.
 */

/* The item table's entry for the id, or null when no item has it. */
Tcl_HashEntry *VxlItemEntry(VxlWidget *pCanvas, int iId) {
  return Tcl_FindHashEntry(&pCanvas->itemTable,
                           reinterpret_cast<char *>(static_cast<intptr_t>(iId)));
}

/* The item with the id, or null when there is none. */
VxlItem *VxlItemWithId(VxlWidget *pCanvas, int iId) {
  Tcl_HashEntry *pEntry = VxlItemEntry(pCanvas, iId);
  return pEntry != nullptr ? static_cast<VxlItem *>(Tcl_GetHashValue(pEntry)) : nullptr;
}
