/*
 * Guarded memory: block layout, the two guard checks, reallocation and the counts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "vxltest.h"

namespace {

// Views the block as unsigned ints, so index -1 is the stored byte count and index -2 the head
// guard, both lying just in front of the data pointer.
const unsigned int *words(void *z) {
  return static_cast<const unsigned int *>(z);
}

/* The tail guard as it lies in memory right after the n data bytes at z. */
unsigned int tailAt(void *z, int n) {
  unsigned int guard;
  // Copied bytewise because z + n is not aligned for an unsigned int at lengths such as 1, 3 or
  // 13.
  memcpy(&guard, static_cast<char *>(z) + n, sizeof(guard));
  return guard;
}

TEST(GuardedMemory, TailGuardFollowsTheDataRightAway) {
  // The mix of lengths matters: a tail guard placed after rounding up to whole words would still
  // pass for 4, 8 and 16, but not for 1, 3, 5 or 13.
  for (int n : {0, 1, 3, 4, 5, 8, 13, 16}) {
    void *z = VxlAlloc(n);
    EXPECT_EQ(words(z)[-2], 0xFED00FEDu) << n;
    EXPECT_EQ(static_cast<int>(words(z)[-1]), n) << n;
    EXPECT_EQ(tailAt(z, n), 0xBAD00BADu) << n;
    VxlFree(z);
  }
}

TEST(GuardedMemory, CountFollowsAllocAndFreeAndIgnoresNull) {
  int nStart = VxlResCount(RES_MEMORY);
  void *a = VxlAlloc(10);
  // A block of zero bytes is a real block with both guards; it counts as one and needs its own
  // release.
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
  // Growing has to hand out another block. The old pointer is only compared here and must not be
  // read any more.
  EXPECT_NE(zGrown, z);
  EXPECT_EQ(memcmp(zGrown, "abcdef", 6), 0);
  EXPECT_EQ(static_cast<int>(words(zGrown)[-1]), 100);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart + 1);

  char *zShrunk = static_cast<char *>(VxlRealloc(zGrown, 3));
  EXPECT_EQ(memcmp(zShrunk, "abc", 3), 0);
  EXPECT_EQ(tailAt(zShrunk, 3), 0xBAD00BADu);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart + 1);
  VxlFree(zShrunk);
  EXPECT_EQ(VxlResCount(RES_MEMORY), nStart);
}

using GuardedMemoryDeathTest = VxlDeathTest;

TEST_F(GuardedMemoryDeathTest, OneElementPastTheEndStopsTheRelease) {
  /* Blocks of whole words too: an array of four ints written one element too far. */
  for (int n : {1, 4, 7, 16}) {
    // The memset clears the n data bytes and the first byte of the tail guard, so one wrong byte
    // is enough for the check in VxlFree to fail. The pattern is a regular expression, hence the
    // escaped parentheses.
    EXPECT_DEATH(
        {
          char *z = static_cast<char *>(VxlAlloc(n));
          memset(z, 0, n + 1);
          VxlFree(z);
        },
        "tailGuard\\(z, n\\) == 0xBAD00BAD")
        << n;
  }
  // The loop runs to i == 4 on purpose: a[4] lies at byte 16, exactly where the tail guard starts,
  // so the guard reads 4 at the release.
  EXPECT_DEATH(
      {
        int *a = static_cast<int *>(VxlAlloc(4 * sizeof(int)));
        for (int i = 0; i <= 4; i++) a[i] = i;
        VxlFree(a);
      },
      "tailGuard\\(z, n\\) == 0xBAD00BAD");
}

TEST_F(GuardedMemoryDeathTest, ForeignPointerStopsTheRelease) {
  // Passing the third element keeps the look at z[-2] inside the array, where it finds 0 instead
  // of the head guard.
  EXPECT_DEATH(
      {
        unsigned int aBlock[8] = {0};
        VxlFree(&aBlock[2]);
      },
      "z\\[-2\\] == 0xFED00FED");
}

#if defined(__SANITIZE_ADDRESS__)
#define VXL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VXL_ASAN 1
#endif
#endif

/* With AddressSanitizer the blocks come from malloc, so it sees every misuse of them. */
TEST_F(GuardedMemoryDeathTest, AddressSanitizerSeesReleasedBlocksAndReadsPastTheEnd) {
#ifndef VXL_ASAN
  GTEST_SKIP() << "a build without AddressSanitizer";
#else
  // The volatile pointer keeps the compiler from dropping a read whose value is not used.
  EXPECT_DEATH(
      {
        volatile char *z = static_cast<char *>(VxlAlloc(16));
        VxlFree(const_cast<char *>(z));
        (void)z[3];
      },
      "heap-use-after-free");
  // Bytes 16 to 19 hold the tail guard and belong to the malloc block, so byte 20 is the first one
  // whose reading AddressSanitizer can report.
  EXPECT_DEATH(
      {
        volatile char *z = static_cast<char *>(VxlAlloc(16));
        (void)z[16 + 4]; /* past the tail guard */
        VxlFree(const_cast<char *>(z));
      },
      "heap-buffer-overflow");
#endif
}

TEST(ObjectReferences, CountedWrappersKeepTheObjectAlive) {
  int nStart = VxlResCount(RES_OBJREF);
  Tcl_Obj *pObj = Tcl_NewStringObj("kept", -1);
  // A new Tcl object starts with a count of zero. After two increments the first decrement leaves
  // one reference, so the string can still be read; the second one gives up the last.
  VxlIncrRefCount(pObj);
  VxlIncrRefCount(pObj);
  EXPECT_EQ(VxlResCount(RES_OBJREF), nStart + 2);
  VxlDecrRefCount(pObj);
  EXPECT_STREQ(Tcl_GetString(pObj), "kept");
  VxlDecrRefCount(pObj);
  EXPECT_EQ(VxlResCount(RES_OBJREF), nStart);
}

} /* namespace */
