/*
 * The packing of a colour name's 16-bit components into a cached word, in words of both
 * sizes a build can have: a 64-bit pointer holds them, a 32-bit one holds nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>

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

} /* namespace */
