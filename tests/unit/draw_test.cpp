/*
 * The drawing pipeline as the widget record shows it: requests merging into one redraw of
 * the largest extent, the pixmap modes serving exposures by a copy, and the GL state set at
 * every full redraw.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>

#include "vxltest.h"

namespace {

// The record pCanvas points at belongs to the .w command and is borrowed here. make has to run
// before settle or any other use of it, and the pointer must not be followed once .w is destroyed.
class DrawTest : public ::testing::Test {
 protected:
  VxlWidget *pCanvas = nullptr;

  void make(const char *zScript) {
    // A failed assertion leaves make alone and not the test that called it, because an ASSERT
    // macro just returns from the function it stands in.
    ASSERT_EQ(vxlEval(zScript), TCL_OK) << Tcl_GetStringResult(vxlTestInterp);
    Tcl_CmdInfo info;
    ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
    pCanvas = static_cast<VxlWidget *>(info.objClientData);
    settle();
  }
  /* Lets the server's events arrive and every pending redraw be served. */
  void settle() {
    // XSync waits until the X server has handled the requests so far, so that the resulting events
    // are there for update. Handling them can send new requests, hence three rounds.
    for (int i = 0; i < 3; i++) {
      XSync(Tk_Display(pCanvas->tkwin), False);
      vxlEval("update");
    }
  }
  void TearDown() override {
    vxlEval("destroy .w; option clear; update");
  }
};

TEST_F(DrawTest, RequestsBeforeOneIdleMomentGiveOneRedrawOfTheLargestExtent) {
  make("voxlane .w; pack .w");
  struct {
    int aState[3];
  } aCase[] = {{{STATE_REDRAW_WINDOW, STATE_REDRAW_ALL, STATE_REDRAW_WINDOW}},
               {{STATE_REDRAW_ALL, STATE_REDRAW_WINDOW, STATE_REDRAW_OVERLAY}},
               {{STATE_REDRAW_OVERLAY, STATE_REDRAW_OVERLAY, STATE_REDRAW_WINDOW}}};
  for (auto &c : aCase) {
    int nBefore = pCanvas->nFullRedraw;
    int eMax = STATE_NONE;
    for (int eState : c.aState) {
      // The expected state is a running maximum, which relies on the STATE_ constants growing with
      // the extent: a smaller request after a larger one must not lower the state.
      VxlDrawWhenIdle(pCanvas, eState);
      if (eState > eMax) eMax = eState;
      EXPECT_EQ(pCanvas->eState, eMax);
    }
    ASSERT_EQ(vxlEval("update idletasks"), TCL_OK);
    EXPECT_EQ(pCanvas->nFullRedraw, nBefore + 1);
    EXPECT_EQ(pCanvas->eState, STATE_NONE);
  }
}

TEST_F(DrawTest, RequestsMadeBeforeTheNativeWindowExistsScheduleNothing) {
  make("voxlane .w -background red -width 120");
  /* The creation's configure asked for a redraw before the window existed. */
  EXPECT_EQ(pCanvas->nFullRedraw, 0);
  EXPECT_EQ(pCanvas->eState, STATE_NONE);
}

TEST_F(DrawTest, WithoutSaveunderAnExposureIsAFullRedraw) {
  make("voxlane .w; pack .w");
  int nBefore = pCanvas->nFullRedraw;
  ASSERT_EQ(vxlEval("event generate .w <Expose> -count 0; update idletasks"), TCL_OK);
  EXPECT_EQ(pCanvas->nFullRedraw, nBefore + 1);
  EXPECT_EQ(pCanvas->pixmap, None);
}

TEST_F(DrawTest, PixmapModesServeExposuresByACopy) {
  for (const char *zMode : {"3d", "all"}) {
    // The mode has to be in the option database before the widget is created. The option clear at
    // the end of the loop keeps it out of the next pass.
    std::string script =
        std::string("option add *Voxlane.saveunder ") + zMode + "; voxlane .w; pack .w";
    make(script.c_str());
    ASSERT_NE(pCanvas->pixmap, None) << zMode;
    int nBefore = pCanvas->nFullRedraw;
    int nPixmap = VxlResCount(RES_PIXMAP);
    ASSERT_EQ(vxlEval("event generate .w <Expose> -count 0; update idletasks"), TCL_OK);
    EXPECT_EQ(pCanvas->nFullRedraw, nBefore) << zMode;
    EXPECT_EQ(VxlResCount(RES_PIXMAP), nPixmap) << zMode;
    /* An overlay change is a full redraw in both modes. */
    VxlDrawWhenIdle(pCanvas, STATE_REDRAW_OVERLAY);
    ASSERT_EQ(vxlEval("update idletasks"), TCL_OK);
    EXPECT_EQ(pCanvas->nFullRedraw, nBefore + 1) << zMode;
    vxlEval("destroy .w; option clear; update");
  }
}

TEST_F(DrawTest, PixmapFollowsTheWindowSize) {
  make(
      "option add *Voxlane.saveunder all; voxlane .w; place .w -x 0 -y 0 -width 120 "
      "-height 90");
  EXPECT_EQ(pCanvas->pixmapwidth, 120);
  EXPECT_EQ(pCanvas->pixmapheight, 90);
  // One side grows and the other shrinks, from 120 by 90 to 150 by 60. The unchanged count shows
  // that the new pixmap took the old one's place.
  int nPixmap = VxlResCount(RES_PIXMAP);
  ASSERT_EQ(vxlEval("place .w -width 150 -height 60"), TCL_OK);
  settle();
  EXPECT_EQ(pCanvas->pixmapwidth, 150);
  EXPECT_EQ(pCanvas->pixmapheight, 60);
  EXPECT_EQ(VxlResCount(RES_PIXMAP), nPixmap);
}

TEST_F(DrawTest, BlendingFollowsEnablealphaAtEveryFullRedraw) {
  make("voxlane .w; pack .w");
  ASSERT_TRUE(VxlpMakeCurrent(pCanvas->context));
  glEnable(GL_BLEND); /* as an item type might leave it */
  VxlDrawWhenIdle(pCanvas, STATE_REDRAW_ALL);
  ASSERT_EQ(vxlEval("update idletasks"), TCL_OK);
  // Made current again because glIsEnabled answers for the current context, and the redraw in
  // between may have left another one current.
  ASSERT_TRUE(VxlpMakeCurrent(pCanvas->context));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  ASSERT_EQ(vxlEval(".w configure -enablealpha 1; update idletasks"), TCL_OK);
  ASSERT_TRUE(VxlpMakeCurrent(pCanvas->context));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(DrawTest, SelectionModeDrawsWithoutClearingResizingOrPresenting) {
  make("voxlane .w; pack .w");
  ASSERT_TRUE(VxlpMakeCurrent(pCanvas->context));
  // A mark unlike the window's real width: a picking draw that took over the window's size would
  // overwrite it.
  pCanvas->options.width = 17;
  int nBefore = pCanvas->nFullRedraw;
  VxlDrawPass pass = {};
  pass.isPicking = 1;
  pass.pickX1 = pass.pickY1 = -0.1f;
  pass.pickX2 = pass.pickY2 = 0.1f;
  {
    // The pass is declared outside these braces so that it outlives the pointer to it that the
    // scope puts in pPass.
    VxlCallScope<VxlDrawPass> scope(&pCanvas->pPass, &pass);
    VxlDrawNow(pCanvas);
  }
  EXPECT_EQ(pCanvas->options.width, 17);
  EXPECT_EQ(pCanvas->nFullRedraw, nBefore);
}

} /* namespace */
