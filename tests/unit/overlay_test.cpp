/*
 * The text bitmap cache: kept over camera moves and redraws, rebuilt after a committed
 * option change.
 */
#include <gtest/gtest.h>

#include <string>

#include "vxltest.h"

namespace {

TEST(TextCache, CameraMovesKeepTheBitmapsOptionChangesRebuildThem) {
  ASSERT_EQ(vxlEval("voxlane .w; pack .w; update"), TCL_OK);
  std::string id;
  ASSERT_EQ(vxlEval(".w create text {100 100} -text cached", &id), TCL_OK);
  ASSERT_EQ(vxlEval("update"), TCL_OK);
  Tcl_CmdInfo info;
  ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  // The item table is keyed by the integer id itself, cast to a pointer, so the text that create
  // returned is converted to a number first.
  Tcl_HashEntry *pEntry = Tcl_FindHashEntry(
      &pCanvas->itemTable, reinterpret_cast<char *>(static_cast<intptr_t>(std::stoi(id))));
  VxlItem *pItem = static_cast<VxlItem *>(Tcl_GetHashValue(pEntry));
  EXPECT_TRUE(pItem->flags & ITEMFLAG_BITMAP_VALID);
  ASSERT_EQ(vxlEval(".w transform -camera {} {orbitleft 30}; update"), TCL_OK);
  EXPECT_TRUE(pItem->flags & ITEMFLAG_BITMAP_VALID);
  // No update runs between this change and the check, so the flag is seen cleared before a redraw
  // can rebuild the bitmap. Changing -layer is enough for that, although the text stays the same.
  ASSERT_EQ(vxlEval((".w itemconfigure " + id + " -layer 3").c_str()), TCL_OK);
  EXPECT_FALSE(pItem->flags & ITEMFLAG_BITMAP_VALID);
  ASSERT_EQ(vxlEval("update"), TCL_OK);
  EXPECT_TRUE(pItem->flags & ITEMFLAG_BITMAP_VALID);
  vxlEval("destroy .w; update");
}

} /* namespace */
