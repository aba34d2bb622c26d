/*
 * The colours VxlColormapMap gives values in the places no script reaches: values spread
 * by a stride, NaN, infinities and values outside the range, a range of one value, a range
 * turned around, ranges whose ends are not finite or too far apart for a double's
 * difference. And maps read with VxlColormapFromObj: their entries, their blocks, and
 * errors that leave the caller's record alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vxltest.h"
#include "vxlcolormap.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

/* Three entries: black, a colour whose components differ, white. */
const unsigned char aThree[] = {0, 0, 0, 100, 200, 50, 255, 255, 255};
const VxlColormap threeMap = {3, aThree, nullptr};

/* Two entries, so that the middle falls between them. */
const unsigned char aTwo[] = {0, 10, 255, 255, 11, 0};
const VxlColormap twoMap = {2, aTwo, nullptr};

struct Rgb {
  int red, green, blue;
};

/* The colour of one value; alpha must be 255. */
Rgb mapOne(const VxlColormap &map, double lo, double hi, double v) {
  unsigned char aRgba[4] = {1, 2, 3, 4};
  VxlColormapMap(&map, lo, hi, &v, 1, 1, aRgba);
  EXPECT_EQ(aRgba[3], 255);
  return {aRgba[0], aRgba[1], aRgba[2]};
}

struct MapCase {
  const char *zWhat;
  const VxlColormap *pMap;
  double lo, hi, v;
  Rgb want;
};

const MapCase aMapCase[] = {
    {"low end", &threeMap, 0, 1, 0, {0, 0, 0}},
    {"middle entry", &threeMap, 0, 1, 0.5, {100, 200, 50}},
    {"high end", &threeMap, 0, 1, 1, {255, 255, 255}},
    {"between entries 0 and 1", &threeMap, 0, 1, 0.15, {30, 60, 15}},
    {"between entries 1 and 2", &threeMap, 0, 1, 0.75, {178, 228, 153}},
    {"rounded to the nearest byte", &threeMap, 0, 1, 0.0049, {1, 2, 0}},
    {"a range not from 0 to 1", &threeMap, -10, 30, 0, {50, 100, 25}},
    {"below the range", &threeMap, 0, 1, -5, {0, 0, 0}},
    {"above the range", &threeMap, 0, 1, 7, {255, 255, 255}},
    {"minus infinity", &threeMap, 0, 1, -inf, {0, 0, 0}},
    {"plus infinity", &threeMap, 0, 1, inf, {255, 255, 255}},
    {"NaN", &threeMap, 0, 1, nan, {0, 0, 0}},
    {"the largest double", &threeMap, 0, 1, 1.7e308, {255, 255, 255}},
    {"the most negative double", &threeMap, 0, 1, -1.7e308, {0, 0, 0}},
    {"lo == hi: the middle entry", &threeMap, 2, 2, 2, {100, 200, 50}},
    {"lo == hi, another value", &threeMap, 2, 2, -40, {100, 200, 50}},
    {"lo == hi, two entries: their mean", &twoMap, 2, 2, 2, {128, 11, 128}},
    {"lo == hi, NaN: the low end", &threeMap, 2, 2, nan, {0, 0, 0}},
    {"lo == hi == infinity", &threeMap, inf, inf, 0, {100, 200, 50}},
    {"lo > hi: lo takes the low end", &threeMap, 1, 0, 1, {0, 0, 0}},
    {"lo > hi: hi takes the high end", &threeMap, 1, 0, 0, {255, 255, 255}},
    {"lo > hi: between", &threeMap, 1, 0, 0.25, {178, 228, 153}},
    {"lo > hi: beyond hi", &threeMap, 1, 0, -3, {255, 255, 255}},
    {"lo > hi: beyond lo", &threeMap, 1, 0, 3, {0, 0, 0}},
    {"a range wider than a double's difference", &threeMap, -1.5e308, 1.5e308, 0, {100, 200, 50}},
    {"the same, turned around", &threeMap, 1.5e308, -1.5e308, 7.5e307, {50, 100, 25}},
    {"lo minus infinity", &threeMap, -inf, 1, 0.5, {0, 0, 0}},
    {"hi plus infinity", &threeMap, 0, inf, 0.5, {0, 0, 0}},
    {"lo NaN", &threeMap, nan, 1, 0.5, {0, 0, 0}},
    {"hi NaN", &threeMap, 0, nan, 0.5, {0, 0, 0}},
};

TEST(ColormapMap, ValuesTakeTheColourOfTheirPlace) {
  for (const MapCase &c : aMapCase) {
    Rgb got = mapOne(*c.pMap, c.lo, c.hi, c.v);
    EXPECT_EQ(got.red, c.want.red) << c.zWhat;
    EXPECT_EQ(got.green, c.want.green) << c.zWhat;
    EXPECT_EQ(got.blue, c.want.blue) << c.zWhat;
  }
}

TEST(ColormapMap, StrideReadsEveryNthValueAndWritesPackedColours) {
  /* Values in the third place of triples; the others would map to other colours. */
  const double aValue[] = {nan, 1, 0, 7, 7, 1, 9, 9, 0.5, -3, -3};
  unsigned char aRgba[4 * 3 + 4];
  memset(aRgba, 0xab, sizeof(aRgba));
  VxlColormapMap(&threeMap, 0, 1, aValue + 2, 3, 3, aRgba);
  const unsigned char aWant[] = {0, 0, 0, 255, 255, 255, 255, 255, 100, 200, 50, 255};
  for (int i = 0; i < 12; i++) EXPECT_EQ(aRgba[i], aWant[i]) << "byte " << i;
  for (int i = 12; i < 16; i++) EXPECT_EQ(aRgba[i], 0xab) << "byte " << i << " past the end";
}

TEST(ColormapMap, NoValuesWriteNothing) {
  unsigned char aRgba[4] = {7, 7, 7, 7};
  double v = 0.5;
  VxlColormapMap(&threeMap, 0, 1, &v, 0, 1, aRgba);
  for (unsigned char b : aRgba) EXPECT_EQ(b, 7);
}

/* A sweep over many places: every colour lies between the two entries about it, and as
 * every component of the map's entries grows from each entry to the next, so do the
 * colours. */
TEST(ColormapMap, ColoursStayBetweenTheirEntries) {
  const int n = 1001;
  double aValue[n];
  for (int i = 0; i < n; i++) aValue[i] = i / (n - 1.0);
  unsigned char aRgba[4 * n];
  VxlColormapMap(&threeMap, 0, 1, aValue, n, 1, aRgba);
  for (int i = 0; i < n; i++) {
    int iEntry = aValue[i] <= 0.5 ? 0 : 1;
    for (int c = 0; c < 3; c++) {
      int v = aRgba[4 * i + c];
      EXPECT_GE(v, aThree[3 * iEntry + c]) << i << " " << c;
      EXPECT_LE(v, aThree[3 * iEntry + 3 + c]) << i << " " << c;
      if (i > 0) {
        EXPECT_GE(v, aRgba[4 * (i - 1) + c]) << i << " " << c;
      }
    }
  }
}

/* Reads a map from the text for the main window; the message goes to *pMessage. */
int readMap(const char *zValue, VxlColormap *pMap, std::string *pMessage) {
  Tcl_Obj *pValue = Tcl_NewStringObj(zValue, -1);
  Tcl_IncrRefCount(pValue);
  Tcl_ResetResult(vxlTestInterp);
  int rc = VxlColormapFromObj(vxlTestInterp, Tk_MainWindow(vxlTestInterp), pValue, pMap);
  *pMessage = Tcl_GetStringResult(vxlTestInterp);
  Tcl_DecrRefCount(pValue);
  return rc;
}

TEST(ColormapFromObj, NamedMapsUseTheConstantTable) {
  ASSERT_EQ(VxlColormapCount(), 8);
  int nBlock = VxlResCount(RES_MEMORY);
  for (int i = 0; i < VxlColormapCount(); i++) {
    VxlColormap map = {0, nullptr, nullptr};
    std::string message;
    ASSERT_EQ(readMap(VxlColormapName(i), &map, &message), TCL_OK) << message;
    EXPECT_EQ(map.nEntry, 256) << VxlColormapName(i);
    EXPECT_EQ(map.aOwn, nullptr) << VxlColormapName(i);
    EXPECT_EQ(VxlResCount(RES_MEMORY), nBlock) << VxlColormapName(i);
    VxlColormapRelease(&map);
  }
  VxlColormap map;
  std::string message;
  ASSERT_EQ(readMap("viridis", &map, &message), TCL_OK) << message;
  const unsigned char aFirst[] = {68, 1, 84}, aLast[] = {253, 231, 37};
  EXPECT_EQ(memcmp(map.aRgb, aFirst, 3), 0);
  EXPECT_EQ(memcmp(map.aRgb + 3 * 255, aLast, 3), 0);
  VxlColormapRelease(&map);
}

TEST(ColormapFromObj, ColourListsOwnABlockOfTheirBytes) {
  int nBlock = VxlResCount(RES_MEMORY);
  VxlColormap map;
  std::string message;
  ASSERT_EQ(readMap("red {0 0.5 1 0.25} #00ff00 {2 -1 0.5}", &map, &message), TCL_OK) << message;
  ASSERT_EQ(map.nEntry, 4);
  ASSERT_NE(map.aOwn, nullptr);
  EXPECT_EQ(map.aRgb, map.aOwn);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nBlock + 1);
  /* Alpha is left out; components beyond 0..1 are clamped. */
  const unsigned char aWant[] = {255, 0, 0, 0, 128, 255, 0, 255, 0, 255, 0, 128};
  EXPECT_EQ(memcmp(map.aRgb, aWant, sizeof(aWant)), 0);
  VxlColormapRelease(&map);
  EXPECT_EQ(map.aOwn, nullptr);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nBlock);
  VxlColormapRelease(&map);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nBlock);
}

TEST(ColormapFromObj, ErrorsLeaveTheRecordAndTakeNothing) {
  const struct {
    const char *zValue, *zMessage;
  } aCase[] = {
      {"foo",
       "bad colormap \"foo\": must be cividis, coolwarm, greys, inferno, magma, plasma, turbo, "
       "or viridis"},
      {"",
       "bad colormap \"\": must be cividis, coolwarm, greys, inferno, magma, plasma, turbo, "
       "or viridis"},
      {"red", "bad colormap \"red\": must be a colormap name or a list of two or more colors"},
      {"1 0 0", "bad colormap \"1 0 0\": must be a colormap name or a list of two or more colors"},
      {"red nocolour", "unknown color name \"nocolour\""},
      {"red {", "unmatched open brace in list"},
  };
  int nBlock = VxlResCount(RES_MEMORY);
  unsigned char aMark[3] = {9, 9, 9};
  for (const auto &c : aCase) {
    VxlColormap map = {-7, aMark, aMark};
    std::string message;
    EXPECT_EQ(readMap(c.zValue, &map, &message), TCL_ERROR) << c.zValue;
    EXPECT_EQ(message, c.zMessage);
    EXPECT_EQ(map.nEntry, -7) << c.zValue;
    EXPECT_EQ(map.aRgb, aMark) << c.zValue;
    EXPECT_EQ(map.aOwn, aMark) << c.zValue;
    EXPECT_EQ(VxlResCount(RES_MEMORY), nBlock) << c.zValue;
  }
}

} /* namespace */
