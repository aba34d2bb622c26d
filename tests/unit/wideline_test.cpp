/*
 * Wide 2dlines in the pixmap modes: only the one-pixel lines of the band that can reach the
 * picture are drawn, and the picture is the one the whole band draws.
 */
#include <gtest/gtest.h>

#include <string>

#include "vxltest.h"

namespace {

/* A widget in the "all" pixmap mode in a toplevel of its own, 400 x 300 pixels. */
class WideLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vxlEval("option add *Voxlane.saveunder all; toplevel .wl; "
                      "voxlane .wl.w -background black -width 400 -height 300; pack .wl.w; "
                      "option clear; update; image create photo wlBand; "
                      "image create photo wlWhole; image create photo wlBlank"),
              TCL_OK);
    ASSERT_EQ(vxlEval("::voxlane::snapshot .wl.w wlBlank"), TCL_OK);
  }
  void TearDown() override {
    vxlOverlayDrawsWholeBand = 0;
    vxlEval("destroy .wl; image delete wlBand wlWhole wlBlank; update");
  }
  /* The picture of a full redraw, drawing the whole band or only its visible part, as
   * RGBA bytes. */
  std::string picture(int isWholeBand, const char *zPhoto) {
    vxlOverlayDrawsWholeBand = isWholeBand;
    std::string script =
        std::string(".wl.w configure -background black; ::voxlane::snapshot .wl.w ") + zPhoto;
    std::string message;
    EXPECT_EQ(vxlEval(script.c_str(), &message), TCL_OK) << message;
    vxlOverlayDrawsWholeBand = 0;
    return pixels(zPhoto);
  }
  static std::string pixels(const char *zPhoto) {
    Tk_PhotoHandle photo = Tk_FindPhoto(vxlTestInterp, zPhoto);
    Tk_PhotoImageBlock block;
    Tk_PhotoGetImage(photo, &block);
    std::string bytes;
    for (int y = 0; y < block.height; y++) {
      const unsigned char *pRow = block.pixelPtr + y * block.pitch;
      bytes.append(reinterpret_cast<const char *>(pRow), block.width * block.pixelSize);
    }
    return bytes;
  }
};

TEST_F(WideLineTest, PictureIsTheWholeBandsForEveryWidthAndPlace) {
  struct {
    const char *zCoords;
    const char *zWidth;
    int isVisible;
  } aCase[] = {
      {"10 10 390 290 10 290 200 20", "1e9", 1}, /* covers the picture */
      {"10 150 390 150", "41", 1},               /* an ordinary wide line */
      {"-500 -400 900 700", "300", 1},           /* crosses it, ends outside */
      {"-30000 -30000 32000 31000", "5000", 1},  /* long, nearly diagonal */
      {"200 -1e6 210 1e6", "1e9", 1},            /* steep, ends beyond the X range */
      {"1e30 1e30 -1e30 -1e30", "50", 1},        /* ends clamped to the X range */
      {"100 100 100 100", "30", 1},              /* a point */
      {"-100 100 -50 180", "120", 1},            /* outside, the band reaches in */
      {"450 10 460 290", "103", 1},              /* right of it, the band just reaches */
      {"450 10 460 290", "99", 0},               /* right of it, the band falls short */
      {"0 310 400 330", "41", 1},                /* below it, the band reaches up */
      {"5 5 395 6", "2", 1},                     /* thin */
      {"-inf 150 inf 160", "30", 1},             /* infinite ends */
      {"-5000 -20 -4000 -10", "1e9", 0},         /* far off, the band runs across */
      {"-5000 -20 -4990 400", "1e9", 1},         /* far off, the band reaches in */
      {"-5000 -20 -4990 400", "2000", 0},        /* far off, the band falls short */
  };
  std::string blank = pixels("wlBlank");
  for (auto &c : aCase) {
    std::string create = std::string(".wl.w delete all; .wl.w create 2dline {") + c.zCoords +
                         "} -color white -width " + c.zWidth;
    ASSERT_EQ(vxlEval(create.c_str()), TCL_OK) << c.zCoords;
    std::string band = picture(0, "wlBand");
    std::string whole = picture(1, "wlWhole");
    EXPECT_TRUE(band == whole) << c.zCoords << " -width " << c.zWidth;
    EXPECT_EQ(band != blank, c.isVisible) << c.zCoords << " -width " << c.zWidth;
  }
}

TEST(WideLineBand, NoWidthDrawsMoreLinesThanThePictureIsWideAndHigh) {
  struct {
    VxlVertex a, b;
    int isAlongX;
    int nMax; /* lines at most, 0 for none */
  } aCase[] = {
      {{10, 10, 0}, {390, 290, 0}, 1, 400 + 300 + 8},
      {{10, 10, 0}, {20, 290, 0}, 0, 400 + 300 + 8},
      {{-30000, -30000, 0}, {32000, 31000, 0}, 1, 400 + 300 + 8},
      {{200, 150, 0}, {200, 150, 0}, 0, 400 + 8},
      {{-5000, 10, 0}, {-4000, 20, 0}, 1, 0}, /* nowhere across the picture's columns */
  };
  for (auto &c : aCase) {
    int lo = -16383, hi = 16383;
    VxlOverlayVisibleBand(c.a, c.b, c.isAlongX, 400, 300, &lo, &hi);
    int n = hi < lo ? 0 : hi - lo + 1;
    EXPECT_LE(n, c.nMax) << c.a.x << " " << c.a.y;
    if (c.nMax > 0) {
      EXPECT_GT(n, 0) << c.a.x << " " << c.a.y;
    }
  }
}

} /* namespace */
