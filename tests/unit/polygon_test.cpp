/*
 * Polygon creation as the common item record shows it: vertex sharing within an item,
 * bit for bit, and across items not at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "vxltest.h"

namespace {

class PolygonTest : public ::testing::Test {
 protected:
  VxlWidget *pCanvas = nullptr;
  void SetUp() override {
    ASSERT_EQ(vxlEval("voxlane .w"), TCL_OK);
    Tcl_CmdInfo info;
    ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
    pCanvas = static_cast<VxlWidget *>(info.objClientData);
  }
  void TearDown() override {
    vxlEval("destroy .w");
  }
  VxlItem *item(const char *zCreate) {
    std::string id;
    if (vxlEval((std::string(".w create polygon ") + zCreate).c_str(), &id) != TCL_OK) {
      ADD_FAILURE() << id;
      return nullptr;
    }
    Tcl_HashEntry *pEntry = Tcl_FindHashEntry(
        &pCanvas->itemTable, reinterpret_cast<char *>(static_cast<intptr_t>(std::stoi(id))));
    return static_cast<VxlItem *>(Tcl_GetHashValue(pEntry));
  }
};

TEST_F(PolygonTest, EqualVerticesAreSharedBitForBit) {
  struct {
    const char *zCreate;
    int nVertex;
  } aCase[] = {
      {"{0 0 0 1 0 0 1 1 0 0 1 0} {1 0 0 2 0 0 2 1 0 1 1 0}", 6},
      {"{0 0 0 1 0 0 0 1 0} {0 0 0 1 0 0 0 0 1}", 4},
      {"{0 0 0 1 0 0 0 1 0} {-0.0 0 0 1 0 0 0 0 1}", 5},
      {"{0.1 0 0 1 0 0 0 1 0} {0.10000000001 0 0 1 0 0 0 0 1}", 4},
      {"{0 0 0 1 0 0 0 1 0 1 0 0}", 3},
  };
  for (auto &c : aCase) {
    VxlItem *p = item(c.zCreate);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nVertex, c.nVertex) << c.zCreate;
  }
  VxlItem *pA = item("{0 0 0 1 0 0 0 1 0}");
  VxlItem *pB = item("{0 0 0 1 0 0 0 1 0}");
  EXPECT_NE(pA->aVertex, pB->aVertex);
}

TEST_F(PolygonTest, CoordinatesReportEveryCornerOfEveryFace) {
  VxlItem *p = item("{0 0 0 1 0 0 1 1 0 0 1 0} {1 0 0 2 0 0 2 1 0 1 1 0}");
  ASSERT_NE(p, nullptr);
  Tcl_Obj *pList = Tcl_NewObj();
  Tcl_IncrRefCount(pList);
  VxlItemCoords(p, pList);
  EXPECT_STREQ(Tcl_GetString(pList),
               "{0.0 0.0 0.0 1.0 0.0 0.0 1.0 1.0 0.0 0.0 1.0 0.0} "
               "{1.0 0.0 0.0 2.0 0.0 0.0 2.0 1.0 0.0 1.0 1.0 0.0}");
  Tcl_DecrRefCount(pList);
  int aCount[2] = {0, 0};
  VxlItemStatistics(p, aCount);
  EXPECT_EQ(aCount[0], 8);
  EXPECT_EQ(aCount[1], 2);
}

TEST_F(PolygonTest, GridsShareTheirCornersInOrderOfFirstAppearance) {
  /* Grids of equal coordinates on every row and column, large enough for the vertex table
   * to grow many times: each grid point is one vertex, numbered where it first appears. */
  for (int n : {1, 7, 60}) {
    std::string faces;
    for (int i = 0; i < n; i++) {
      for (int j = 0; j < n; j++) {
        faces += "{" + std::to_string(i) + " " + std::to_string(j) + " 0 " + std::to_string(i + 1) +
                 " " + std::to_string(j) + " 0 " + std::to_string(i + 1) + " " +
                 std::to_string(j + 1) + " 0 " + std::to_string(i) + " " + std::to_string(j + 1) +
                 " 0} ";
      }
    }
    VxlItem *p = item(faces.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nVertex, (n + 1) * (n + 1)) << n;
    /* The first face's corners come first, then the second face's two new ones. */
    const VxlVertex aFirst[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    for (int k = 0; k < (n > 1 ? 6 : 4); k++) {
      EXPECT_EQ(p->aVertex[k].x, aFirst[k].x) << n << " vertex " << k;
      EXPECT_EQ(p->aVertex[k].y, aFirst[k].y) << n << " vertex " << k;
    }
  }
}

} /* namespace */
