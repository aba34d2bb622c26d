/*
 * Guarded memory: block layout, the two guard checks, reallocation and the counts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "vxltest.h"

namespace {

const unsigned int *words(void *z) {
  return static_cast<const unsigned int *>(z);
}

TEST(GuardedMemory, LayoutPutsTailGuardAfterOneWordOfSlackAtMost) {
  struct Case {
    int n;
    int iTail; /* word index of the tail guard counted from the user pointer */
  } aCase[] = {{0, 1}, {1, 1}, {3, 1}, {4, 2}, {5, 2}, {8, 3}, {13, 4}};
  for (const Case &c : aCase) {
    void *z = VxlAlloc(c.n);
    EXPECT_EQ(words(z)[-2], 0xFED00FEDu) << c.n;
    EXPECT_EQ(static_cast<int>(words(z)[-1]), c.n) << c.n;
    EXPECT_EQ(words(z)[c.iTail], 0xBAD00BADu) << c.n;
    VxlFree(z);
  }
}

TEST(GuardedMemory, CountFollowsAllocAndFreeAndIgnoresNull) {
  int nStart = VxlResCount(RES_MEMORY);
  void *a = VxlAlloc(10);
  void *b = VxlAlloc(0);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart + 2);
  VxlFree(nullptr);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart + 2);
  VxlFree(a);
  VxlFree(b);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart);
}

TEST(GuardedMemory, ReallocKeepsDataAndCount) {
  int nStart = VxlResCount(RES_MEMORY);
  char *z = static_cast<char *>(VxlRealloc(nullptr, 6));
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart + 1);
  memcpy(z, "abcdef", 6);

  char *zGrown = static_cast<char *>(VxlRealloc(z, 100));
  EXPECT_NE(zGrown, z);
  EXPECT_EQ(memcmp(zGrown, "abcdef", 6), 0);
  EXPECT_EQ(static_cast<int>(words(zGrown)[-1]), 100);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart + 1);

  char *zShrunk = static_cast<char *>(VxlRealloc(zGrown, 3));
  EXPECT_EQ(memcmp(zShrunk, "abc", 3), 0);
  EXPECT_EQ(words(zShrunk)[1], 0xBAD00BADu);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart + 1);
  VxlFree(zShrunk);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart);
}

TEST(GuardedMemory, WritesIntoSlackAloneAreNotDetected) {
  char *z = static_cast<char *>(VxlAlloc(5));
  memset(z, 'x', 8); /* 5 data bytes and the 3 bytes of slack before the tail guard */
  VxlFree(z);
  SUCCEED();
}

using GuardedMemoryDeathTest = ::testing::Test;

TEST_F(GuardedMemoryDeathTest, DamagedTailGuardStopsTheRelease) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        char *z = static_cast<char *>(VxlAlloc(8));
        memset(z, 0, 12); /* 8 data bytes and a whole slack word, then the tail guard */
        z[12] = 0;
        VxlFree(z);
      },
      "z\\[1 \\+ n / sizeof\\(int\\)\\] == 0xBAD00BAD");
}

TEST_F(GuardedMemoryDeathTest, ForeignPointerStopsTheRelease) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        unsigned int aBlock[8] = {0};
        VxlFree(&aBlock[2]);
      },
      "z\\[-2\\] == 0xFED00FED");
}

TEST(ObjectReferences, CountedWrappersKeepTheObjectAlive) {
  int nStart = VxlResCount(RES_OBJREF);
  Tcl_Obj *pObj = Tcl_NewStringObj("kept", -1);
  VxlIncrRefCount(pObj);
  VxlIncrRefCount(pObj);
  EXPECT_EQ(VxlResCount(RES_OBJREF), nStart + 2);
  VxlDecrRefCount(pObj);
  EXPECT_STREQ(Tcl_GetString(pObj), "kept");
  VxlDecrRefCount(pObj);
  EXPECT_EQ(VxlResCount(RES_OBJREF), nStart);
}

} /* namespace */
