/*
 * What the widget keeps that a script cannot read: its GL context, the four colour floats
 * of -background and the pending redraw state.
 */
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <cstddef>
#include <string>

#include "vxltest.h"

namespace {

// Finds the record through the client data of the widget's Tcl command. The result is null for an
// unknown path, and the record still belongs to the widget, so the pointer is of no use once that
// is destroyed.
VxlWidget *widgetOf(const char *zPath) {
  Tcl_CmdInfo info;
  if (!Tcl_GetCommandInfo(vxlTestInterp, zPath, &info)) return nullptr;
  return static_cast<VxlWidget *>(info.objClientData);
}

/* What the window shows at (x, y), as a 24-bit TrueColor pixel value. */
unsigned long windowPixel(Tk_Window tkwin, int x, int y) {
  // Waits until the server has handled the requests sent so far, so that the image read back
  // includes them.
  XSync(Tk_Display(tkwin), False);
  XImage *pImage = XGetImage(Tk_Display(tkwin), Tk_WindowId(tkwin), x, y, 1, 1, AllPlanes, ZPixmap);
  // Not a 24-bit value. Masked into components it reads 255 three times, which matches neither the
  // red nor the blue the caller expects, so a failed read fails the test.
  if (pImage == nullptr) return ~0ul;
  unsigned long pixel = XGetPixel(pImage, 0, 0);
  XDestroyImage(pImage);
  return pixel;
}

/* Lets every event the server has sent (exposures of a grown toplevel) arrive and the
 * redraws they ask for run. */
void settle(Tk_Window tkwin) {
  // One round may not be enough: what an update runs can make the server send further events, and
  // only the next round takes those in.
  for (int i = 0; i < 3; i++) {
    XSync(Tk_Display(tkwin), False);
    vxlEval("update");
  }
}

class WidgetTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Removes whatever a test has put under the main window, also when the test stopped early, so
    // the same path names are free for the next one.
    vxlEval("foreach w [winfo children .] {destroy $w}; update");
  }
};

TEST_F(WidgetTest, ContextIsCurrentAfterCreationAndMapping) {
  ASSERT_EQ(vxlEval("voxlane .w; pack .w; update"), TCL_OK);
  VxlWidget *pCanvas = widgetOf(".w");
  ASSERT_NE(pCanvas, nullptr);
  ASSERT_NE(pCanvas->context, nullptr);
  // The test itself does not make the context current; creating, mapping and drawing the widget
  // must leave it so.
  EXPECT_TRUE(VxlpIsCurrent(pCanvas->context));
}

TEST_F(WidgetTest, EachWidgetDrawsInItsOwnContext) {
  ASSERT_EQ(vxlEval("voxlane .a -background red; voxlane .b -background blue; pack .a .b;"
                    "update"),
            TCL_OK);
  VxlWidget *pA = widgetOf(".a");
  VxlWidget *pB = widgetOf(".b");
  ASSERT_TRUE(pA && pB && pA->context && pB->context);
  EXPECT_NE(pA->context, pB->context);
  struct {
    VxlWidget *p;
    unsigned char aWant[3];
  } aCase[] = {{pA, {255, 0, 0}}, {pB, {0, 0, 255}}};
  // Packing two widgets makes the toplevel grow, so the late exposures have to be served before
  // the pixels are read.
  settle(pA->tkwin);
  for (auto &c : aCase) {
    unsigned long pixel = windowPixel(c.p->tkwin, 10, 10);
    EXPECT_EQ((pixel >> 16) & 0xff, c.aWant[0]);
    EXPECT_EQ((pixel >> 8) & 0xff, c.aWant[1]);
    EXPECT_EQ(pixel & 0xff, c.aWant[2]);
  }
}

TEST_F(WidgetTest, BackgroundFormsGiveTheClearColour) {
  // Three numbers leave alpha at 1 and a fourth one sets it. Values outside 0 to 1 are stored as
  // given: {2 -1 0} keeps 2 and -1.
  struct {
    const char *zValue;
    float aRgba[4];
  } aCase[] = {
      {"red", {1, 0, 0, 1}},   {"{1 0 0}", {1, 0, 0, 1}},   {"{0 0 1 0.5}", {0, 0, 1, 0.5}},
      {"white", {1, 1, 1, 1}}, {"{2 -1 0}", {2, -1, 0, 1}}, {"black", {0, 0, 0, 1}},
  };
  ASSERT_EQ(vxlEval("voxlane .w"), TCL_OK);
  VxlWidget *pCanvas = widgetOf(".w");
  for (auto &c : aCase) {
    std::string script = std::string(".w configure -background ") + c.zValue;
    ASSERT_EQ(vxlEval(script.c_str()), TCL_OK) << c.zValue;
    const VxlColor &bg = pCanvas->options.background;
    EXPECT_FLOAT_EQ(bg.red, c.aRgba[0]) << c.zValue;
    EXPECT_FLOAT_EQ(bg.green, c.aRgba[1]) << c.zValue;
    EXPECT_FLOAT_EQ(bg.blue, c.aRgba[2]) << c.zValue;
    EXPECT_FLOAT_EQ(bg.alpha, c.aRgba[3]) << c.zValue;
  }
  /* A failing value leaves the four floats alone. */
  ASSERT_EQ(vxlEval(".w configure -background {1 0}"), TCL_ERROR);
  // The last good value was black. Had the 1 of the short list been stored before its length was
  // found wrong, red would be 1 here.
  EXPECT_FLOAT_EQ(pCanvas->options.background.red, 0.0f);
  EXPECT_FLOAT_EQ(pCanvas->options.background.alpha, 1.0f);
}

TEST_F(WidgetTest, RedrawRequestsMergeAndExposeCountsAreHonoured) {
  ASSERT_EQ(vxlEval("voxlane .w; pack .w; update"), TCL_OK);
  VxlWidget *pCanvas = widgetOf(".w");
  EXPECT_EQ(pCanvas->eState, STATE_NONE);
  // A count above zero announces further Expose events, so the widget waits for the one with count
  // 0 before it asks for a redraw.
  ASSERT_EQ(vxlEval("event generate .w <Expose> -count 2"), TCL_OK);
  EXPECT_EQ(pCanvas->eState, STATE_NONE);
  ASSERT_EQ(vxlEval("event generate .w <Expose> -count 0"), TCL_OK);
  // The generated event is handled at once, but the redraw itself waits for an idle moment, so the
  // pending state can still be seen here.
  EXPECT_EQ(pCanvas->eState, STATE_REDRAW_WINDOW);
  ASSERT_EQ(vxlEval("event generate .w <Configure>"), TCL_OK);
  EXPECT_EQ(pCanvas->eState, STATE_REDRAW_ALL);
  // A smaller request must not replace a larger one that is pending, or the full redraw asked for
  // by the Configure event would be lost.
  VxlDrawWhenIdle(pCanvas, STATE_REDRAW_WINDOW);
  EXPECT_EQ(pCanvas->eState, STATE_REDRAW_ALL);
  ASSERT_EQ(vxlEval("update idletasks"), TCL_OK);
  EXPECT_EQ(pCanvas->eState, STATE_NONE);
}

TEST_F(WidgetTest, RedrawOfAnUnmappedWidgetIsServedWithoutDrawing) {
  // The widget is never packed, so it stays unmapped.
  ASSERT_EQ(vxlEval("voxlane .w -width 50 -height 40"), TCL_OK);
  VxlWidget *pCanvas = widgetOf(".w");
  ASSERT_EQ(vxlEval(".w configure -background green"), TCL_OK);
  EXPECT_EQ(pCanvas->eState, STATE_REDRAW_ALL);
  ASSERT_EQ(vxlEval("update idletasks"), TCL_OK);
  // The idle call has to clear the pending state even when there is no window to draw in.
  EXPECT_EQ(pCanvas->eState, STATE_NONE);
}

/* The widget points at the record of a creation or a draw pass only while that call runs:
 * after each command, on its error paths too, both pointers are null again. */
TEST_F(WidgetTest, CallRecordsAreClosedAfterEveryCall) {
  ASSERT_EQ(vxlEval("voxlane .w -width 120 -height 90; pack .w; image create photo shot;"
                    "update"),
            TCL_OK);
  VxlWidget *pCanvas = widgetOf(".w");
  ASSERT_NE(pCanvas, nullptr);
  struct {
    const char *zScript;
    int rc;
  } aCase[] = {
      {".w create polygon {0 0 0 1 0 0 0 1 0} -tags {a b c}", TCL_OK},
      {".w create polygon {0 0 0 1 0 0 0 1 0} -tags {a b} -nosuch 1", TCL_ERROR},
      {".w create polygon {0 0} -tags a", TCL_ERROR},
      {".w coords a {0 0 0 1 0 0 0 1 0 1 1 0}", TCL_OK},
      {".w create light {0 0 5}", TCL_OK},
      {".w coords [.w find type(light)] {0 0 6 0 0 0}", TCL_OK},
      {".w create label {0 0 0} -text x -occlude 1; update", TCL_OK},
      {".w find viewport(0,0,120,90)", TCL_OK},
      {".w delete viewport(60,45)", TCL_OK},
      {"::voxlane::snapshot .w shot -width 30 -height 20", TCL_OK},
      {"pack forget .w; update; ::voxlane::snapshot .w shot", TCL_OK},
  };
  for (const auto &c : aCase) {
    EXPECT_EQ(vxlEval(c.zScript), c.rc) << c.zScript;
    EXPECT_EQ(pCanvas->pCreation, nullptr) << c.zScript;
    EXPECT_EQ(pCanvas->pPass, nullptr) << c.zScript;
  }
  vxlEval("image delete shot");
}

} /* namespace */

namespace {

/* The warm-up waits for the widget's first frame and runs a little later, once; a widget
 * destroyed before it runs takes its pending calls with it. */
TEST_F(WidgetTest, TheWarmUpFollowsTheFirstFrameOnce) {
  ASSERT_EQ(vxlEval("voxlane .w -width 80 -height 60"), TCL_OK);
  VxlWidget *pCanvas = widgetOf(".w");
  ASSERT_NE(pCanvas, nullptr);
  if (pCanvas->context == nullptr) GTEST_SKIP() << "no GL context on this display";
  EXPECT_EQ(pCanvas->eWarmUp, WARMUP_NONE); /* nothing drawn yet */
  ASSERT_EQ(vxlEval("pack .w; update"), TCL_OK);
  EXPECT_EQ(pCanvas->eWarmUp, WARMUP_QUEUED);
  ASSERT_EQ(vxlEval("after 250 {set ::vxlWaited 1}; vwait ::vxlWaited; update"), TCL_OK);
  EXPECT_EQ(pCanvas->eWarmUp, WARMUP_DONE);
  ASSERT_EQ(vxlEval(".w configure -background red; update"), TCL_OK);
  EXPECT_EQ(pCanvas->eWarmUp, WARMUP_DONE);
  ASSERT_EQ(vxlEval("destroy .w; voxlane .w; pack .w; update"), TCL_OK);
  pCanvas = widgetOf(".w");
  EXPECT_EQ(pCanvas->eWarmUp, WARMUP_QUEUED);
  /* Destroyed with its warm-up pending: the delay passes and nothing runs for it. */
  ASSERT_EQ(vxlEval("destroy .w; after 250 {set ::vxlWaited 2}; vwait ::vxlWaited; update"),
            TCL_OK);
}

} /* namespace */
