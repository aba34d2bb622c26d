/*
 * The OpenGL light unit each light item holds: a light given new coordinates keeps its
 * unit, also when all eight are taken, and a replacement that is dropped before the light
 * it replaces gives the unit back.
 */
#include <gtest/gtest.h>

#include <string>

#include "vxltest.h"

namespace {

VxlWidget *widgetOf(const char *zPath) {
  Tcl_CmdInfo info;
  if (!Tcl_GetCommandInfo(vxlTestInterp, zPath, &info)) return nullptr;
  return static_cast<VxlWidget *>(info.objClientData);
}

/* The ids of the widget's lights, unit by unit. */
std::string unitIds(const VxlWidget *pCanvas) {
  std::string ids;
  for (int i = 0; i < pCanvas->nLight; i++) {
    if (i > 0) ids += ' ';
    ids += std::to_string(pCanvas->aLight[i]->iId);
  }
  return ids;
}

class LightTest : public ::testing::Test {
 protected:
  VxlWidget *pCanvas = nullptr;
  void SetUp() override {
    ASSERT_EQ(vxlEval("voxlane .l; for {set i 0} {$i < 8} {incr i} {.l create light \"0 0 $i\""
                      " -tags l$i}"),
              TCL_OK);
    pCanvas = widgetOf(".l");
    ASSERT_NE(pCanvas, nullptr);
    ASSERT_EQ(unitIds(pCanvas), "0 1 2 3 4 5 6 7");
  }
  void TearDown() override {
    vxlEval("destroy .l");
  }
};

TEST_F(LightTest, NewCoordinatesKeepTheUnit) {
  VxlItem *pBefore = pCanvas->aLight[3];
  std::string result;
  ASSERT_EQ(vxlEval(".l coords 3 {1 2 3}", &result), TCL_OK) << result;
  EXPECT_EQ(result, "1.0 2.0 3.0");
  EXPECT_EQ(unitIds(pCanvas), "0 1 2 3 4 5 6 7");
  EXPECT_NE(pCanvas->aLight[3], pBefore);
  ASSERT_EQ(vxlEval(".l coords 0 {5 5 5 0 0 0}"), TCL_OK);
  ASSERT_EQ(vxlEval(".l coords 7 {1 1 1}"), TCL_OK);
  EXPECT_EQ(unitIds(pCanvas), "0 1 2 3 4 5 6 7");
  EXPECT_EQ(pCanvas->aLight[0]->nVertex, 2);
}

TEST_F(LightTest, RefusedCoordinatesLeaveEveryUnit) {
  VxlItem *apBefore[8];
  for (int i = 0; i < 8; i++) apBefore[i] = pCanvas->aLight[i];
  EXPECT_EQ(vxlEval(".l coords 2 {1 2}"), TCL_ERROR);
  EXPECT_EQ(vxlEval(".l coords 2 {1 2 3 4 5 6 7 8 9}"), TCL_ERROR);
  EXPECT_EQ(pCanvas->nLight, 8);
  for (int i = 0; i < 8; i++) EXPECT_EQ(pCanvas->aLight[i], apBefore[i]) << "unit " << i;
}

TEST_F(LightTest, ADroppedReplacementGivesTheUnitBack) {
  VxlItem *pOld = pCanvas->aLight[5];
  Tcl_Obj *pCoords = Tcl_NewStringObj("9 9 9", -1);
  Tcl_IncrRefCount(pCoords);
  VxlItem *pNew = VxlItemCreate(pCanvas, 1, &pCoords, pOld);
  Tcl_DecrRefCount(pCoords);
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(pCanvas->aLight[5], pNew);
  EXPECT_EQ(pCanvas->nLight, 8);
  VxlRemoveTagFromItem(pCanvas, nullptr, pNew);
  VxlItemDelete(pNew);
  EXPECT_EQ(pCanvas->aLight[5], pOld);
  EXPECT_EQ(unitIds(pCanvas), "0 1 2 3 4 5 6 7");
  /* The light is again an ordinary one: deleting it moves the later units down. */
  ASSERT_EQ(vxlEval(".l delete 5"), TCL_OK);
  EXPECT_EQ(unitIds(pCanvas), "0 1 2 3 4 6 7");
}

TEST_F(LightTest, DeletingALightMovesTheLaterUnitsDown) {
  ASSERT_EQ(vxlEval(".l delete {l1 || l4}"), TCL_OK);
  EXPECT_EQ(unitIds(pCanvas), "0 2 3 5 6 7");
  ASSERT_EQ(vxlEval(".l create light {0 0 0}"), TCL_OK);
  EXPECT_EQ(unitIds(pCanvas), "0 2 3 5 6 7 8");
}

} /* namespace */
