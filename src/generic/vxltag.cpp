/*
 * vxltag.cpp --
 *
 *   The tag web. The tags of a widget form a web of link records, one per (item, tag)
 *   pair: each item's links form a list (newest first) hanging from the item, and each
 *   tag's links form a chain (newest carrier first) hanging from the widget's tag table, so
 *   an item's tags and a tag's carriers are both found without a scan. All links of one tag
 *   share one name object.
 */
#include "vxlitem.h"
#include "vxlres.h"
#include "vxltag.h"
#include "vxlwidget.h"

#include <cstring>

namespace {

/*
 * checkTag --
 *   The web's invariants around one link; a violation is an internal fault.
 */
void checkTag(VxlWidget *pCanvas, VxlTag *p) {
  assert(p->pNextItem == nullptr || p->pNextItem->pTag == p->pTag);
  assert(p->pPrevItem == nullptr || p->pPrevItem->pTag == p->pTag);
  assert(p->pNextItem == nullptr || p->pNextItem->pItem != p->pItem);
  assert(p->pPrevItem == nullptr || p->pPrevItem->pItem != p->pItem);
  assert(p->pNextTag == nullptr || p->pNextTag->pItem == p->pItem);
  assert(p->pPrevTag == nullptr || p->pPrevTag->pItem == p->pItem);
  assert(p->pNextTag == nullptr || p->pNextTag->pTag != p->pTag);
  assert(p->pPrevTag == nullptr || p->pPrevTag->pTag != p->pTag);
  assert((p->pPrevTag == nullptr) == (p->pItem->pTagList == p));
  assert(p->pNextItem == nullptr || p->pNextItem->pPrevItem == p);
  assert(p->pNextTag == nullptr || p->pNextTag->pPrevTag == p);
  assert(p->pEntry);
  assert(p->pNextItem == nullptr || p->pNextItem->pEntry == p->pEntry);
  assert((p->pPrevItem == nullptr) == (Tcl_GetHashValue(p->pEntry) == p));
  (void)pCanvas;
}

/*
 * newLink --
 *   A zeroed link record for the item: one of the free links in its own block while it is
 *   being created with room for them, else a block of its own. Both count as a block.
 */
VxlTag *newLink(VxlWidget *pCanvas, VxlItem *pItem) {
  VxlTag *p;
  VxlCreation *pCreation = pCanvas->pCreation;
  if (pCreation != nullptr && pCreation->pSlotItem == pItem && pCreation->nTagSlot > 0) {
    p = pCreation->pTagSlot++;
    pCreation->nTagSlot--;
    memset(p, 0, sizeof(VxlTag));
    p->isInItemBlock = 1;
    VxlCountInnerBlocks(1);
  } else {
    p = static_cast<VxlTag *>(VxlAlloc(sizeof(VxlTag)));
    memset(p, 0, sizeof(VxlTag));
  }
  return p;
}

/* Gives back a link record: a link inside its item's block goes (and is overwritten)
 * with the block. */
void freeLink(VxlTag *p) {
  if (p->isInItemBlock) {
    VxlCountInnerBlocks(-1);
  } else {
    VxlFree(p);
  }
}

/*
 * tagDelete --
 *   Takes one link off its item's list and its tag's chain and releases it; the tag's
 *   table entry goes with its last carrier.
 */
void tagDelete(VxlWidget *pCanvas, VxlTag *p) {
  assert(pCanvas && p);
  Tcl_HashEntry *pEntry = p->pEntry;
  checkTag(pCanvas, p);
  VxlItem *pItem = p->pItem;
  if (p->pPrevTag == nullptr) {
    pItem->pTagList = p->pNextTag;
    if (p->pNextTag != nullptr) p->pNextTag->pPrevTag = nullptr;
  } else {
    p->pPrevTag->pNextTag = p->pNextTag;
    if (p->pNextTag != nullptr) {
      assert(p->pNextTag->pPrevTag == p);
      p->pNextTag->pPrevTag = p->pPrevTag;
    }
  }
  if (p->pPrevItem == nullptr) {
    assert(Tcl_GetHashValue(pEntry) == p);
    if (p->pNextItem != nullptr) {
      assert(p->pNextItem->pPrevItem == p);
      p->pNextItem->pPrevItem = nullptr;
      Tcl_SetHashValue(pEntry, p->pNextItem);
    } else {
      Tcl_DeleteHashEntry(pEntry);
    }
  } else {
    assert(Tcl_GetHashValue(pEntry) != p);
    p->pPrevItem->pNextItem = p->pNextItem;
    if (p->pNextItem != nullptr) {
      assert(p->pNextItem->pPrevItem == p);
      p->pNextItem->pPrevItem = p->pPrevItem;
    }
  }
  VxlDecrRefCount(p->pTag);
  freeLink(p);
}

/*
 * findLink --
 *   The link of the tag whose table entry is pEntry on the item, or null. The item's list
 *   and the tag's chain are walked side by side, so the cost is that of the shorter one: a
 *   new tag on an item with many tags, or a tag of many items on an item with few, is
 *   found (or not) at once.
 */
VxlTag *findLink(Tcl_HashEntry *pEntry, VxlItem *pItem) {
  VxlTag *pOfItem = pItem->pTagList;
  VxlTag *pOfTag = static_cast<VxlTag *>(Tcl_GetHashValue(pEntry));
  while (pOfItem != nullptr && pOfTag != nullptr) {
    if (pOfItem->pEntry == pEntry) return pOfItem;
    if (pOfTag->pItem == pItem) return pOfTag;
    pOfItem = pOfItem->pNextTag;
    pOfTag = pOfTag->pNextItem;
  }
  return nullptr;
}

} /* namespace */

/* Tag names may hold none of the search language's operator characters and may not begin
 * with a digit, which would read as an id. */
int VxlIsLegalTagName(const char *zName) {
  if (zName[0] >= '0' && zName[0] <= '9') return 0;
  return strpbrk(zName, "()|&^!") == nullptr;
}

/*
 * VxlAddTagToItem --
 *   Gives the item the tag named by pName, unless it carries it already (its tags then
 *   keep their order). The first carrier of a name supplies the shared name object.
 */
int VxlAddTagToItem(VxlWidget *pCanvas, Tcl_Obj *pName, VxlItem *pItem) {
  const char *zName = Tcl_GetString(pName);
  if (!VxlIsLegalTagName(zName)) {
    Tcl_SetResult(pCanvas->interp, const_cast<char *>(""), TCL_STATIC);
    Tcl_AppendResult(pCanvas->interp, "Illegal tag name: ", zName, (char *)nullptr);
    return TCL_ERROR;
  }
  int isNew;
  Tcl_HashEntry *pEntry = Tcl_CreateHashEntry(&pCanvas->tagTable, zName, &isNew);
  if (!isNew && findLink(pEntry, pItem) != nullptr) return TCL_OK;
  VxlTag *pNew = newLink(pCanvas, pItem);
  pNew->pItem = pItem;
  pNew->pNextTag = pItem->pTagList;
  if (pItem->pTagList != nullptr) {
    assert(pItem->pTagList->pPrevTag == nullptr);
    pItem->pTagList->pPrevTag = pNew;
  }
  pItem->pTagList = pNew;

  pNew->pTag = pName;
  if (!isNew) {
    VxlTag *pHead = static_cast<VxlTag *>(Tcl_GetHashValue(pEntry));
    assert(pHead && pHead->pPrevItem == nullptr);
    pNew->pNextItem = pHead;
    pHead->pPrevItem = pNew;
    pNew->pTag = pHead->pTag;
  }
  Tcl_SetHashValue(pEntry, pNew);
  pNew->pEntry = pEntry;
  VxlIncrRefCount(pNew->pTag);
  checkTag(pCanvas, pNew);
  return TCL_OK;
}

/* Takes the tag named by pName (any name), or with pName null every tag, from the item. */
int VxlRemoveTagFromItem(VxlWidget *pCanvas, Tcl_Obj *pName, VxlItem *pItem) {
  if (pName == nullptr) {
    while (pItem->pTagList != nullptr) tagDelete(pCanvas, pItem->pTagList);
    return TCL_OK;
  }
  Tcl_HashEntry *pEntry = Tcl_FindHashEntry(&pCanvas->tagTable, Tcl_GetString(pName));
  VxlTag *p = pEntry != nullptr ? findLink(pEntry, pItem) : nullptr;
  if (p != nullptr) {
    assert(p->pItem == pItem);
    tagDelete(pCanvas, p);
  }
  return TCL_OK;
}

/* Puts the item's tag names at the front of pList, oldest first. */
int VxlGetTags(VxlItem *pItem, Tcl_Obj *pList) {
  int n = 0;
  for (VxlTag *p = pItem->pTagList; p != nullptr; p = p->pNextTag) n++;
  if (n == 0) return TCL_OK;
  VxlAllocGuard names(VxlAlloc(n * static_cast<int>(sizeof(Tcl_Obj *))));
  Tcl_Obj **apName = static_cast<Tcl_Obj **>(names.z);
  int i = n;
  for (VxlTag *p = pItem->pTagList; p != nullptr; p = p->pNextTag) apName[--i] = p->pTag;
  int rc = Tcl_ListObjReplace(nullptr, pList, 0, 0, n, apName);
  assert(rc == TCL_OK);
  (void)rc;
  return TCL_OK;
}

/* The head link of a tag's chain in the widget, or null when no item carries it. */
VxlTag *VxlTagChain(VxlWidget *pCanvas, const char *zName) {
  Tcl_HashEntry *pEntry = Tcl_FindHashEntry(&pCanvas->tagTable, zName);
  return pEntry != nullptr ? static_cast<VxlTag *>(Tcl_GetHashValue(pEntry)) : nullptr;
}

/*
 * Checks the invariants a walk along a tag's chain relies on at one link: the next link
 * points back and belongs to the same tag. It reads only the link and the next one, which
 * the walk reads anyway; the links around (the item's other tags, the table entry) are
 * checked where they change, so a long walk pulls no further lines into the cache.
 */
void VxlCheckTag(VxlWidget *pCanvas, VxlTag *pTag) {
  assert(pTag->pNextItem == nullptr || pTag->pNextItem->pPrevItem == pTag);
  assert(pTag->pNextItem == nullptr || pTag->pNextItem->pEntry == pTag->pEntry);
  (void)pCanvas;
}
/*
 * VxlTagsToFront --
 *   Makes the item the newest carrier of each of its tags, where a carrier added now would
 *   stand: every link moves to the head of its tag's chain. The item's own order of tags
 *   stays.
 */
void VxlTagsToFront(VxlWidget *pCanvas, VxlItem *pItem) {
  for (VxlTag *p = pItem->pTagList; p != nullptr; p = p->pNextTag) {
    if (p->pPrevItem == nullptr) continue;
    p->pPrevItem->pNextItem = p->pNextItem;
    if (p->pNextItem != nullptr) p->pNextItem->pPrevItem = p->pPrevItem;
    VxlTag *pHead = static_cast<VxlTag *>(Tcl_GetHashValue(p->pEntry));
    assert(pHead != p && pHead->pPrevItem == nullptr);
    p->pPrevItem = nullptr;
    p->pNextItem = pHead;
    pHead->pPrevItem = p;
    Tcl_SetHashValue(p->pEntry, p);
    checkTag(pCanvas, p);
  }
}
