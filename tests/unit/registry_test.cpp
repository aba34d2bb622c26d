/*
 * The registry of item types and the type hooks, through a type of the tests' own added
 * at run time: a "ball", whose one vertex is its centre and whose extent follows its
 * -radius option, so that its geometry is not its vertex list. Its bounds come from its
 * xBound and must follow configure (xConfigured) and moves (xMoved).
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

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
  int aStart[RES_COUNT];
  void SetUp() override {
    for (int i = 0; i < RES_COUNT; i++) aStart[i] = VxlResCount(i);
    VxlItemTypeAdd(&entry);
    eval("voxlane .w -width 300 -height 200; pack .w; update");
  }
  /* The widget, its balls and everything their hooks made go with it. */
  void TearDown() override {
    vxlEval("destroy .w; update");
    VxlItemTypeRemove(&entry);
    for (int i = 0; i < RES_COUNT; i++) EXPECT_EQ(VxlResCount(i), aStart[i]) << "kind " << i;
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
            "2dpolygon, label, mesh, or ball");
  EXPECT_EQ(vxlEval(".w create ball {0 0 0 1 1 1}", &msg), TCL_ERROR);
  EXPECT_EQ(VxlItemTypeName(VxlItemTypeCount() - 1, nullptr), std::string("ball"));
  eval(".w delete all");
  VxlItemTypeRemove(&entry);
  EXPECT_EQ(vxlEval(".w create bogus {0 0 0}", &msg), TCL_ERROR);
  EXPECT_EQ(msg,
            "bad type \"bogus\": must be polygon, light, 2dline, 2dtext, text, line, point, "
            "2dpolygon, label, or mesh");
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

/*
 * Many added types, each with a table of its own: more than the package's item types, so
 * that the tables kept per interpreter and the memo of the last ones handed out are used
 * past any count that the built-in types fill. Each type has one integer option of its own,
 * -kK with default K.
 */
struct CountItem {
  VxlItem common;
  VxlVertex point;
  int value;
};

constexpr int N_COUNT_TYPE = 20;
constexpr const char *azCountName[N_COUNT_TYPE] = {"c0",  "c1",  "c2",  "c3",  "c4",  "c5",  "c6",
                                                   "c7",  "c8",  "c9",  "c10", "c11", "c12", "c13",
                                                   "c14", "c15", "c16", "c17", "c18", "c19"};
constexpr const char *azCountOption[N_COUNT_TYPE] = {
    "-k0",  "-k1",  "-k2",  "-k3",  "-k4",  "-k5",  "-k6",  "-k7",  "-k8",  "-k9",
    "-k10", "-k11", "-k12", "-k13", "-k14", "-k15", "-k16", "-k17", "-k18", "-k19"};
constexpr const char *azCountDefault[N_COUNT_TYPE] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",
                                                      "7",  "8",  "9",  "10", "11", "12", "13",
                                                      "14", "15", "16", "17", "18", "19"};

template <int K>
struct CountRows {
  static constexpr Tk_OptionSpec aRow[] = {
      {TK_OPTION_INT, azCountOption[K], nullptr, nullptr, azCountDefault[K], -1,
       static_cast<Tcl_Size>(offsetof(CountItem, value)), 0, nullptr, 0},
  };
};

template <int... K>
constexpr std::array<const Tk_OptionSpec *, sizeof...(K)> countRows(
    std::integer_sequence<int, K...>) {
  return {vxlItemOptions<CountRows<K>::aRow>.aSpec...};
}
constexpr auto apCountRows = countRows(std::make_integer_sequence<int, N_COUNT_TYPE>());

VxlItem *countCreate(VxlWidget *pCanvas, Tcl_Obj *pCoords) {
  if (VxlCheckCoords(pCanvas->interp, pCoords, 1, 1, nullptr) != TCL_OK) return nullptr;
  CountItem *p = static_cast<CountItem *>(VxlItemAlloc(pCanvas, sizeof(CountItem)));
  memset(p, 0, sizeof(CountItem));
  p->common.aVertex = &p->point;
  p->common.nVertex = 1;
  return &p->common;
}

class ManyTypesTest : public ::testing::Test {
 protected:
  VxlItemType aType[N_COUNT_TYPE];
  VxlTypeEntry aEntry[N_COUNT_TYPE];
  void SetUp() override {
    for (int k = 0; k < N_COUNT_TYPE; k++) {
      aType[k].zName = azCountName[k];
      aType[k].nMinVertex = aType[k].nMaxVertex = 1;
      aType[k].xCreate = countCreate;
      aType[k].aOption = apCountRows[k];
      aEntry[k] = {azCountName[k], &aType[k], nullptr};
      VxlItemTypeAdd(&aEntry[k]);
    }
    eval("voxlane .w; pack .w; update");
  }
  void TearDown() override {
    vxlEval("destroy .w; update");
    for (auto &entry : aEntry) VxlItemTypeRemove(&entry);
  }
};

TEST_F(ManyTypesTest, EveryTypeKeepsItsOwnTableWhenTheyAreUsedInTurn) {
  std::string aId[N_COUNT_TYPE];
  for (int k = 0; k < N_COUNT_TYPE; k++) {
    aId[k] = eval(std::string(".w create ") + azCountName[k] + " {0 0 0}");
  }
  /* Twice round, so that every table is asked for again after all the others. */
  for (int iRound = 0; iRound < 2; iRound++) {
    for (int k = 0; k < N_COUNT_TYPE; k++) {
      std::string zOption = azCountOption[k];
      std::string want = std::to_string(iRound == 0 ? k : 100 + k);
      EXPECT_EQ(eval(".w itemcget " + aId[k] + " " + zOption), want) << zOption;
      EXPECT_EQ(eval(".w itemconfigure " + aId[k] + " " + zOption),
                zOption + " {} {} " + azCountDefault[k] + " " + want)
          << zOption;
      eval(".w itemconfigure " + aId[k] + " " + zOption + " " + std::to_string(100 + k));
    }
  }
  /* The common rows come first, then the type's own. */
  EXPECT_EQ(eval("lmap entry [.w itemconfigure " + aId[N_COUNT_TYPE - 1] + "] {lindex $entry 0}"),
            std::string("-tags -hidden -state ") + azCountOption[N_COUNT_TYPE - 1]);
  std::string msg;
  EXPECT_EQ(vxlEval((".w itemcget " + aId[0] + " -k1").c_str(), &msg), TCL_ERROR);
  EXPECT_EQ(msg, "unknown option \"-k1\"");
  eval(".w delete all");
}

} /* namespace */
