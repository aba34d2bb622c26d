/*
 * How often the pointer events pick the current item, which no script can count: once per
 * event that Tk delivers (a run of queued motion events arrives as one), and never outside
 * the window, after the pointer left it, or while a button is held.
 */
#include <gtest/gtest.h>

#include "vxltest.h"

namespace {

class BindTest : public ::testing::Test {
 protected:
  VxlWidget *pCanvas = nullptr;

  void SetUp() override {
    ASSERT_EQ(vxlEval("wm geometry . 400x300; voxlane .w; pack .w; update;"
                      ".w create polygon {-0.2 -0.2 0 0.2 -0.2 0 0.2 0.2 0 -0.2 0.2 0}"),
              TCL_OK);
    Tcl_CmdInfo info;
    ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
    pCanvas = static_cast<VxlWidget *>(info.objClientData);
  }
  /* The toplevel's size goes back to following its children, as the other tests expect. */
  void TearDown() override {
    vxlEval("destroy .w; wm geometry . {}; update");
  }
};

TEST_F(BindTest, RunOfQueuedMotionEventsPicksOnce) {
  int nBefore = VxlBindPickCount(pCanvas);
  ASSERT_EQ(vxlEval("for {set x 150} {$x < 250} {incr x 5} {"
                    "  event generate .w <Motion> -x $x -y 150 -when tail"
                    "}; update"),
            TCL_OK);
  EXPECT_EQ(VxlBindPickCount(pCanvas), nBefore + 1);
  ASSERT_NE(VxlBindCurrent(pCanvas), nullptr);
  EXPECT_EQ(VxlBindCurrent(pCanvas)->iId, 0);
}

TEST_F(BindTest, EveryDeliveredPointerEventPicksOnce) {
  int nBefore = VxlBindPickCount(pCanvas);
  ASSERT_EQ(vxlEval("event generate .w <Enter> -x 10 -y 10;"
                    "event generate .w <Motion> -x 200 -y 150;"
                    "event generate .w <Motion> -x 201 -y 150;"
                    "event generate .w <ButtonPress-1> -x 201 -y 150;"
                    "event generate .w <ButtonRelease-1> -x 201 -y 150 -state 0x100"),
            TCL_OK);
  EXPECT_EQ(VxlBindPickCount(pCanvas), nBefore + 5);
}

TEST_F(BindTest, NoPickOutsideTheWindowAfterLeavingOrWhileAButtonIsHeld) {
  ASSERT_EQ(vxlEval("event generate .w <Motion> -x 200 -y 150"), TCL_OK);
  int nBefore = VxlBindPickCount(pCanvas);
  ASSERT_EQ(vxlEval("event generate .w <Motion> -x 200 -y 150 -state 0x100;"
                    "event generate .w <Motion> -x -20 -y 150;"
                    "event generate .w <Motion> -x 200 -y 400;"
                    "event generate .w <Leave> -x 200 -y 150;"
                    "event generate .w <Motion> -x 500 -y 150 -state 0x400"),
            TCL_OK);
  EXPECT_EQ(VxlBindPickCount(pCanvas), nBefore);
  EXPECT_EQ(VxlBindCurrent(pCanvas), nullptr);
}

} /* namespace */
