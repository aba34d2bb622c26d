/*
 * Checked picture sizes and the X error trap.
 */
#include <gtest/gtest.h>

#include <climits>

#include "vxltest.h"

namespace {

TEST(PictureBytes, SizesBeyondOneBlockAreRefusedNotWrapped) {
  struct {
    int width, height, nPixelBytes;
    // The expected size in bytes, 0 for an empty picture and -1 for a refused one. 23170 x 23170 x
    // 4 is 2147395600 and fits an int; 23200 x 23200 x 4 is 2152960000 and does not. INT_MAX x 1 x
    // 1 would fit, yet it is refused too, so the limit lies below INT_MAX.
    int nByte;
  } aCase[] = {
      {0, 0, 4, 0},
      {400, 300, 4, 480000},
      {23170, 23170, 4, 2147395600},
      {23200, 23200, 4, -1},
      {65535, 65535, 4, -1},
      {INT_MAX, INT_MAX, 4, -1},
      {INT_MAX, 1, 1, -1},
      {-1, 5, 4, -1},
      {5, -1, 4, -1},
      {46340, 46340, 1, 2147395600},
  };
  for (auto &c : aCase) {
    EXPECT_EQ(VxlPictureBytes(c.width, c.height, c.nPixelBytes), c.nByte)
        << c.width << "x" << c.height << "x" << c.nPixelBytes;
  }
}

class XTrapTest : public ::testing::Test {
 protected:
  Display *display = nullptr;
  Window root = None;
  void SetUp() override {
    Tk_Window tkwin = Tk_MainWindow(vxlTestInterp);
    display = Tk_Display(tkwin);
    root = RootWindow(display, Tk_ScreenNumber(tkwin));
  }
};

TEST_F(XTrapTest, TellsWhetherARequestFailed) {
  VxlXTrap trap(display);
  EXPECT_FALSE(trap.isFailed());
  Pixmap good = XCreatePixmap(display, root, 10, 10, 24);
  EXPECT_FALSE(trap.isFailed());
  XFreePixmap(display, good);
  /* Wider than the server makes pixmaps. */
  Pixmap bad = XCreatePixmap(display, root, 40000, 10, 24);
  EXPECT_TRUE(trap.isFailed());
  XFreePixmap(display, bad);
  // The refused id names no pixmap, so freeing it fails as well; the sync collects that error
  // while the trap still exists.
  XSync(display, False);
}

TEST_F(XTrapTest, AnErrorReportedAfterTheTrapEndedIsStillCaught) {
  {
    VxlXTrap trap(display);
    // Neither request waits for a reply, so both errors can be outstanding when the block ends the
    // trap.
    XFreePixmap(display, XCreatePixmap(display, root, 40000, 10, 24));
  }
  /* The process goes on past the server's answer to both requests. */
  XSync(display, False);
  VxlXTrap later(display);
  EXPECT_FALSE(later.isFailed());
}

} /* namespace */
