/*
 * vxltag.h --
 *
 *   The tag web.
 */
#ifndef VXLTAG_H
#define VXLTAG_H

#include "vxlbase.h"

/*
 * The link of one item and one tag. A tag's links form a chain through pNextItem (older
 * carriers) and pPrevItem; an item's links form a list through pNextTag (tags it got
 * earlier) and pPrevTag. All links of one tag share the name object pTag.
 */
struct VxlTag {
  Tcl_Obj *pTag;
  VxlItem *pItem;
  VxlTag *pNextItem;
  VxlTag *pPrevItem;
  VxlTag *pNextTag;
  VxlTag *pPrevTag;
  Tcl_HashEntry *pEntry; /* the tag's entry in the widget's tag table, shared by its links:
                          * removing a link needs no lookup by name */
  int isInItemBlock;     /* made at the item's creation inside the item's own block */
};

int VxlIsLegalTagName(const char *zName);
int VxlAddTagToItem(VxlWidget *pCanvas, Tcl_Obj *pName, VxlItem *pItem);
int VxlRemoveTagFromItem(VxlWidget *pCanvas, Tcl_Obj *pName, VxlItem *pItem);
int VxlGetTags(VxlItem *pItem, Tcl_Obj *pList);
VxlTag *VxlTagChain(VxlWidget *pCanvas, const char *zName);
void VxlTagsToFront(VxlWidget *pCanvas, VxlItem *pItem);
void VxlCheckTag(VxlWidget *pCanvas, VxlTag *pTag);

#endif /* VXLTAG_H */
