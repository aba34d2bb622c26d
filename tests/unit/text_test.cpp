/*
 * Darkness levels and the four text bitmaps, on small images made here: bit order within a
 * byte, row padding, and the bottom row first.
 */
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <cstring>

#include "vxltest.h"

namespace {

/* A 32-bit ZPixmap image of w x h pixels, each 0xRRGGBB, that owns its data. */
XImage *makeImage(int w, int h, const unsigned long *aPixel) {
  Display *display = Tk_Display(Tk_MainWindow(vxlTestInterp));
  Visual *pVisual = DefaultVisual(display, DefaultScreen(display));
  char *aData = static_cast<char *>(malloc(w * h * 4));
  XImage *pImage = XCreateImage(display, pVisual, 24, ZPixmap, 0, aData, w, h, 32, 0);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) XPutPixel(pImage, x, y, aPixel[y * w + x]);
  }
  return pImage;
}

unsigned long grey(int sum) {
  int c = sum / 3;
  return (static_cast<unsigned long>(c) << 16) | (c << 8) | c;
}

TEST(TextBitmap, PixelLevelsFollowTheSumOfTheComponents) {
  struct {
    unsigned long pixel;
    int level;
  } aCase[] = {{grey(0), 4},  {grey(192), 3}, {grey(384), 2}, {grey(576), 1}, {grey(765), 0},
               {0xff0000, 2}, {0x00ffff, 1},  {0x404040, 3},  {0xffffff, 0}};
  for (auto &c : aCase) {
    XImage *pImage = makeImage(1, 1, &c.pixel);
    EXPECT_EQ(VxlPixelToBit(pImage, 0, 0), c.level) << std::hex << c.pixel;
    XDestroyImage(pImage);
  }
}

TEST(TextBitmap, BitsRunLeftmostFirstRowsBottomUpPaddedToFourBytes) {
  /* 10 x 2: top row black at columns 0 and 9, bottom row grey levels at columns 1 to 4. */
  unsigned long aPixel[20];
  for (unsigned long &p : aPixel) p = 0xffffff;
  aPixel[0] = aPixel[9] = grey(0);
  aPixel[10 + 1] = grey(576);
  aPixel[10 + 2] = grey(384);
  aPixel[10 + 3] = grey(192);
  aPixel[10 + 4] = grey(0);
  XImage *pImage = makeImage(10, 2, aPixel);
  unsigned char *aBitmap[4] = {nullptr, nullptr, nullptr, nullptr};
  int nStart = VxlResCount(RES_MEMORY);
  VxlTextCreateBitmap(aBitmap, pImage, 10, 2);
  /* Rows of 2 bytes padded to 4; each bitmap has room for 2 rows of 8 bytes. */
  EXPECT_EQ(aBitmap[1] - aBitmap[0], 16);
  struct {
    int level, row, iByte;
    unsigned char want;
  } aCase[] = {
      {1, 0, 0, 0x40}, {2, 0, 0, 0x20}, {3, 0, 0, 0x10}, {4, 0, 0, 0x08}, {4, 0, 1, 0x00},
      {4, 1, 0, 0x80}, {4, 1, 1, 0x40}, {1, 1, 0, 0x00}, {3, 1, 1, 0x00},
  };
  for (auto &c : aCase) {
    EXPECT_EQ(aBitmap[c.level - 1][4 * c.row + c.iByte], c.want)
        << "level " << c.level << " row " << c.row << " byte " << c.iByte;
  }
  /* Building again replaces the block. */
  VxlTextCreateBitmap(aBitmap, pImage, 10, 2);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart + 1);
  VxlFree(aBitmap[0]);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart);
  XDestroyImage(pImage);
}

} /* namespace */
