/*
 * The registry of item types and the type hooks, through a type of the tests' own added
 * at run time: a "ball", whose one vertex is its centre and whose extent follows its
 * -radius option, so that its geometry is not its vertex list. Its bounds come from its
 * xBound and must follow configure (xConfigured) and moves (xMoved).
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "vxlregistry.h"
#include "vxltest.h"

namespace {

struct BallItem {
  VxlItem common;
  VxlVertex centre;
  double radius;
  VxlVertex aCorner[8]; /* the corners of the cube around the ball */
  int nConfigured, nMoved;
};

constexpr Tk_OptionSpec aBallRow[] = {
    {TK_OPTION_DOUBLE, "-radius", nullptr, nullptr, "1.0", -1,
     static_cast<Tcl_Size>(offsetof(BallItem, radius)), 0, nullptr, 0},
};

void placeCorners(BallItem *p) {
  float r = static_cast<float>(p->radius);
  for (int i = 0; i < 8; i++) {
    p->aCorner[i].x = p->centre.x + (i & 1 ? r : -r);
    p->aCorner[i].y = p->centre.y + (i & 2 ? r : -r);
    p->aCorner[i].z = p->centre.z + (i & 4 ? r : -r);
  }
}

VxlItem *ballCreate(VxlWidget *pCanvas, Tcl_Obj *pCoords) {
  if (VxlCheckCoords(pCanvas->interp, pCoords, 1, 1, nullptr) != TCL_OK) return nullptr;
  BallItem *p = static_cast<BallItem *>(VxlItemAlloc(pCanvas, sizeof(BallItem)));
  memset(p, 0, sizeof(BallItem));
  p->common.aVertex = &p->centre;
  if (VxlSetCoords(pCanvas->interp, pCoords, 0, &p->common) != TCL_OK) {
    VxlFree(p);
    return nullptr;
  }
  return &p->common;
}

void ballDraw(VxlWidget *, VxlItem *) {}

int ballBound(VxlItem *pItem, const VxlVertex **paPoint) {
  *paPoint = reinterpret_cast<BallItem *>(pItem)->aCorner;
  return 8;
}

void ballConfigured(VxlItem *pItem) {
  BallItem *p = reinterpret_cast<BallItem *>(pItem);
  p->nConfigured++;
  placeCorners(p);
}

void ballMoved(VxlItem *pItem) {
  BallItem *p = reinterpret_cast<BallItem *>(pItem);
  p->nMoved++;
  placeCorners(p);
}

const VxlItemType ballType = {
    .zName = "ball",
    .nMinVertex = 1,
    .nMaxVertex = 1,
    .xCreate = ballCreate,
    .xDraw = ballDraw,
    .aOption = vxlItemOptions<aBallRow>.aSpec,
    .xBound = ballBound,
    .xConfigured = ballConfigured,
    .xMoved = ballMoved,
};

std::string eval(const std::string &zScript) {
  std::string result;
  EXPECT_EQ(vxlEval(zScript.c_str(), &result), TCL_OK) << zScript << ": " << result;
  return result;
}

/* The window box of the cube of half side r around (x, y, z), from point items at its
 * corners, which bound themselves by their vertices. */
std::string cubeBox(double x, double y, double z, double r) {
  std::string corners;
  for (int i = 0; i < 8; i++) {
    corners += " {" + std::to_string(x + (i & 1 ? r : -r)) + " " +
               std::to_string(y + (i & 2 ? r : -r)) + " " + std::to_string(z + (i & 4 ? r : -r)) +
               "}";
  }
  std::string id = eval(".w create point" + corners);
  std::string box = eval(".w bbox " + id);
  eval(".w delete " + id);
  return box;
}

class RegistryTest : public ::testing::Test {
 protected:
  VxlTypeEntry entry = {"ball", &ballType, nullptr};
  void SetUp() override {
    VxlItemTypeAdd(&entry);
    eval("voxlane .w -width 300 -height 200; pack .w; update");
  }
  void TearDown() override {
    vxlEval("destroy .w; update");
    VxlItemTypeRemove(&entry);
  }
  BallItem *ball(const std::string &id) {
    Tcl_CmdInfo info;
    EXPECT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
    VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
    return reinterpret_cast<BallItem *>(VxlItemWithId(pCanvas, std::stoi(id)));
  }
};

TEST_F(RegistryTest, AnAddedTypeIsMadeNamedAndListed) {
  std::string id = eval(".w create ball {0 0 0} -radius 0.25 -tags b");
  EXPECT_EQ(eval(".w type " + id), "ball");
  EXPECT_EQ(eval(".w find type(ball)"), id);
  EXPECT_EQ(eval(".w itemcget " + id + " -radius"), "0.25");
  std::string msg;
  EXPECT_EQ(vxlEval(".w create bogus {0 0 0}", &msg), TCL_ERROR);
  EXPECT_EQ(msg,
            "bad type \"bogus\": must be polygon, light, 2dline, 2dtext, text, line, point, "
            "2dpolygon, label, or ball");
  EXPECT_EQ(vxlEval(".w create ball {0 0 0 1 1 1}", &msg), TCL_ERROR);
  EXPECT_EQ(VxlItemTypeName(VxlItemTypeCount() - 1, nullptr), std::string("ball"));
  eval(".w delete all");
  VxlItemTypeRemove(&entry);
  EXPECT_EQ(vxlEval(".w create bogus {0 0 0}", &msg), TCL_ERROR);
  EXPECT_EQ(msg,
            "bad type \"bogus\": must be polygon, light, 2dline, 2dtext, text, line, point, "
            "2dpolygon, or label");
  EXPECT_EQ(vxlEval(".w create ball {0 0 0}", &msg), TCL_ERROR);
  VxlItemTypeAdd(&entry);
}

TEST_F(RegistryTest, BoundsFollowTheTypesGeometryThroughConfigureAndMoves) {
  std::string id = eval(".w create ball {0 0 0} -radius 0.25");
  BallItem *p = ball(id);
  EXPECT_EQ(p->nConfigured, 1);
  EXPECT_EQ(eval(".w bbox " + id), cubeBox(0, 0, 0, 0.25));
  EXPECT_NE(eval(".w bbox " + id), cubeBox(0, 0, 0, 0.0));

  eval(".w itemconfigure " + id + " -radius 0.5");
  EXPECT_EQ(p->nConfigured, 2);
  EXPECT_EQ(eval(".w bbox " + id), cubeBox(0, 0, 0, 0.5));

  std::string msg;
  EXPECT_EQ(vxlEval((".w itemconfigure " + id + " -radius x").c_str(), &msg), TCL_ERROR);
  EXPECT_EQ(p->nConfigured, 2);
  EXPECT_EQ(eval(".w bbox " + id), cubeBox(0, 0, 0, 0.5));

  eval(".w transform " + id + " {move 0.5 0 0}");
  EXPECT_EQ(p->nMoved, 1);
  EXPECT_EQ(eval(".w bbox " + id), cubeBox(0.5, 0, 0, 0.5));
  /* The type has no xSetCoords: coords makes a replacement, configured like the old. */
  eval(".w coords " + id + " {0 0.25 0}");
  EXPECT_EQ(ball(id)->nConfigured, 1);
  EXPECT_EQ(eval(".w bbox " + id), cubeBox(0, 0.25, 0, 0.5));

  /* The bounding sphere holds the cube: centred on the ball, reaching its corners. */
  std::string sphere = eval(".w boundingsphere " + id);
  double aValue[4];
  ASSERT_EQ(
      sscanf(sphere.c_str(), "%lf %lf %lf %lf", &aValue[0], &aValue[1], &aValue[2], &aValue[3]), 4)
      << sphere;
  EXPECT_NEAR(aValue[0], 0.5 * sqrt(3.0), 1e-5);
  EXPECT_NEAR(aValue[1], 0.0, 1e-6);
  EXPECT_NEAR(aValue[2], 0.25, 1e-6);
  EXPECT_NEAR(aValue[3], 0.0, 1e-6);

  /* The depth order places an item by its deepest bounding point: the ball's far corners
   * lie behind a point a little behind its centre, which its one vertex does not. */
  std::string point = eval(".w create point {0 0.25 -0.25}");
  EXPECT_EQ(eval(".w find -sortbydepth all"), point + " " + id);
}

} /* namespace */
