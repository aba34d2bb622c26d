/*
 * The packing of a colour name's 16-bit components into a cached word, in words of both
 * sizes a build can have: a 64-bit pointer holds them, a 32-bit one holds nothing. And
 * colour words read the fast way (remembered words, #-words read without Tk) against the
 * reference switch that asks Tk for every word.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vxltest.h"

namespace {

struct Rgb {
  unsigned int red, green, blue;
};

const Rgb aColour[] = {
    {0, 0, 0}, {65535, 65535, 65535}, {0x1234, 0xabcd, 0xff00}, {65535, 0, 1}, {1, 0, 65535}};

TEST(ColorPacking, WideWordsGiveBackEveryComponent) {
  for (const Rgb &c : aColour) {
    uint64_t word = 0;
    ASSERT_EQ(VxlPackRgb(c.red, c.green, c.blue, &word), 1);
    EXPECT_EQ(word >> 48, 0u) << c.red << " " << c.green << " " << c.blue;
    Rgb back = {9, 9, 9};
    VxlUnpackRgb(word, &back.red, &back.green, &back.blue);
    EXPECT_EQ(back.red, c.red);
    EXPECT_EQ(back.green, c.green);
    EXPECT_EQ(back.blue, c.blue);
  }
}

TEST(ColorPacking, ThirtyTwoBitWordsAreLeftAlone) {
  for (const Rgb &c : aColour) {
    uint32_t word = 0xdeadbeef;
    EXPECT_EQ(VxlPackRgb(c.red, c.green, c.blue, &word), 0);
    EXPECT_EQ(word, 0xdeadbeefu);
  }
}

/* One reading of a colour value: its result, the interpreter's message and the floats. */
struct Reading {
  int rc;
  std::string message;
  float aRgba[4];
};

/* Reads the value from a fresh object for the window, the fast way or the reference way. */
Reading readColour(Tk_Window tkwin, const std::string &value, int isReference) {
  vxlReferencePaths = isReference ? REFERENCE_COLORS : 0;
  Tcl_Obj *pValue = Tcl_NewStringObj(value.c_str(), -1);
  Tcl_IncrRefCount(pValue);
  VxlColorReader reader;
  VxlColorReaderInit(&reader, tkwin);
  VxlColor color = {nullptr, -1.0f, -1.0f, -1.0f, -1.0f};
  Tcl_ResetResult(vxlTestInterp);
  Reading r;
  r.rc = VxlReadColor(&reader, vxlTestInterp, pValue, &color);
  r.message = Tcl_GetStringResult(vxlTestInterp);
  memcpy(r.aRgba, &color.red, sizeof(r.aRgba));
  Tcl_DecrRefCount(pValue);
  vxlReferencePaths = 0;
  return r;
}

/* Names (some of Tk's own table, some of the server's database), every #-form, good and
 * bad, lists of numbers and words that are neither; then 12-digit words on both sides of
 * every 8-bit step of a component and a sweep of 9-digit words. */
std::vector<std::string> colourValues() {
  std::vector<std::string> values = {"red",
                                     "Red",
                                     "light goldenrod",
                                     "LightGoldenrod",
                                     "gray50",
                                     "grey51",
                                     "gray",
                                     "GRAY",
                                     "aqua",
                                     "crimson",
                                     "green",
                                     "NavyBlue",
                                     "#f00",
                                     "#123",
                                     "#AbC",
                                     "#123456",
                                     "#abcdef",
                                     "#FEDCBA",
                                     "#123456789",
                                     "#fffeee000",
                                     "#12ff34ff56ff",
                                     "#00ff80ff7f00",
                                     "#ffff0000ffff",
                                     "1 0.5 0",
                                     "0 0 1 1",
                                     "0.5 0.5 x",
                                     "1 0",
                                     "",
                                     "xyz",
                                     "#",
                                     "#12",
                                     "#1234",
                                     "#12345",
                                     "#1234567890",
                                     "#1234567890123",
                                     "#ggg",
                                     "#12g",
                                     "#+12",
                                     " #123",
                                     "#123 ",
                                     "#0x1"};
  char zWord[32];
  for (unsigned int k = 0; k < 256; k++) {
    for (unsigned int d : {0u, 127u, 128u, 129u, 255u, 256u}) {
      unsigned int v = (k * 257 + d) & 0xffff;
      snprintf(zWord, sizeof(zWord), "#%04x%04x%04x", v, 0xffff - v, (v * 7) & 0xffff);
      values.push_back(zWord);
    }
  }
  for (unsigned int v = 0; v < 4096; v += 7) {
    snprintf(zWord, sizeof(zWord), "#%03x%03x%03x", v, 4095 - v, (v * 5) & 0xfff);
    values.push_back(zWord);
  }
  return values;
}

TEST(ColorWords, FastReadingGivesWhatTkGivesTheFirstTimeAndAgain) {
  ASSERT_EQ(vxlEval("voxlane .cw; pack .cw; update"), TCL_OK);
  Tk_Window tkwin = Tk_NameToWindow(vxlTestInterp, ".cw", Tk_MainWindow(vxlTestInterp));
  ASSERT_NE(tkwin, nullptr);
  std::string before;
  vxlEval("voxlane_alloc", &before);
  const std::vector<std::string> values = colourValues();
  for (int pass = 0; pass < 2; pass++) {
    for (const std::string &value : values) {
      Reading want = readColour(tkwin, value, 1);
      Reading got = readColour(tkwin, value, 0);
      EXPECT_EQ(got.rc, want.rc) << "\"" << value << "\" pass " << pass;
      EXPECT_EQ(got.message, want.message) << "\"" << value << "\" pass " << pass;
      EXPECT_EQ(memcmp(got.aRgba, want.aRgba, sizeof(got.aRgba)), 0)
          << "\"" << value << "\" pass " << pass << ": " << got.aRgba[0] << " " << got.aRgba[1]
          << " " << got.aRgba[2] << " against " << want.aRgba[0] << " " << want.aRgba[1] << " "
          << want.aRgba[2];
    }
  }
  std::string after;
  vxlEval("voxlane_alloc", &after);
  EXPECT_EQ(after, before);
  vxlEval("destroy .cw; update");
}

} /* namespace */
