/*
 * The texture image and texture coordinate options on an item type of the tests' own:
 * texture sizing, nearest-pixel sampling, the empty values, errors and rollback.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "vxltest.h"

namespace {

// Runs the real configure, commit and rollback calls on one item built by hand, then reads the
// item's fields directly. The fixture makes a fresh widget and item for each test, and its
// configure helper closes every attempt with a commit or a rollback. Resource counts taken before
// the widget exists are compared once item, widget and images are gone, so whatever a test leaves
// behind makes that test fail.
struct TexItem {
  // Must stay the first member: texCreate hands out its address and the fixture casts that back to
  // TexItem.
  VxlItem common;
  VxlTexImage *pImage;
  VxlTexCoords *pCoords;
  // A plain number whose bad value makes a configure fail after the options listed before it.
  double width;
};

constexpr Tk_OptionSpec aTexRow[] = {
    VxlCustomRow("-teximage", "", static_cast<Tcl_Size>(offsetof(TexItem, pImage)), teximageOption),
    VxlCustomRow("-texcoords", "", static_cast<Tcl_Size>(offsetof(TexItem, pCoords)),
                 texcoordsOption),
    {TK_OPTION_DOUBLE, "-width", nullptr, nullptr, "1.0", -1,
     static_cast<Tcl_Size>(offsetof(TexItem, width)), 0, nullptr, 0},
};

VxlItem *texCreate(VxlWidget *, Tcl_Obj *) {
  TexItem *p = static_cast<TexItem *>(VxlAlloc(sizeof(TexItem)));
  // Both pointers have to start out null; Tk_InitOptions puts in the option defaults afterwards.
  memset(p, 0, sizeof(TexItem));
  return &p->common;
}

const VxlItemType texType = {
    .zName = "textest", .xCreate = texCreate, .aOption = vxlItemOptions<aTexRow>.aSpec};

Tk_OptionTable texTable(Tcl_Interp *interp) {
  return VxlItemOptionTable(interp, &texType);
}

class TextureTest : public ::testing::Test {
 protected:
  VxlWidget *pCanvas = nullptr;
  TexItem *pItem = nullptr;
  int aStart[RES_COUNT];

  void SetUp() override {
    for (int i = 0; i < RES_COUNT; i++) aStart[i] = VxlResCount(i);
    ASSERT_EQ(vxlEval("voxlane .w"), TCL_OK);
    Tcl_CmdInfo info;
    ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
    pCanvas = static_cast<VxlWidget *>(info.objClientData);
    pItem = reinterpret_cast<TexItem *>(texCreate(pCanvas, nullptr));
    pItem->common.pCanvas = pCanvas;
    pItem->common.pType = &texType;
    ASSERT_EQ(Tk_InitOptions(vxlTestInterp, reinterpret_cast<char *>(pItem),
                             texTable(vxlTestInterp), pCanvas->tkwin),
              TCL_OK);
  }
  void TearDown() override {
    // The item was built by hand, not by a widget command, so the fixture deletes it, and does so
    // before destroying the widget it points to.
    VxlRemoveTagFromItem(pCanvas, nullptr, &pItem->common);
    VxlItemDelete(&pItem->common);
    vxlEval("destroy .w; foreach i [image names] {image delete $i}");
    for (int i = 0; i < RES_COUNT; i++) EXPECT_EQ(VxlResCount(i), aStart[i]) << i;
  }
  /* Configures and commits (or rolls back on failure); returns the Tcl code. */
  int configure(std::string script) {
    Tcl_Obj *pList = Tcl_NewStringObj(script.c_str(), -1);
    // This reference keeps the list, and with it the element array ap points into, alive until the
    // commit or rollback is over.
    Tcl_IncrRefCount(pList);
    Tcl_Size n;
    Tcl_Obj **ap;
    Tcl_ListObjGetElements(nullptr, pList, &n, &ap);
    int rc = VxlItemConfigure(pCanvas, &pItem->common, n, ap);
    if (rc == TCL_OK) {
      VxlItemConfigureCommit(&pItem->common);
    } else {
      VxlItemConfigureRollback(&pItem->common);
    }
    Tcl_DecrRefCount(pList);
    return rc;
  }
  std::string result() {
    return Tcl_GetStringResult(vxlTestInterp);
  }
};

// The shorter side is kept and the longer one cut to the whole multiples that fit: 640 x 200 holds
// 200 three times, giving 600 x 200, while 300 x 200 holds it once, giving 200 x 200.
TEST_F(TextureTest, TextureSizeSqueezesTheLongerSideToAMultipleOfTheShorter) {
  struct {
    int sw, sh, tw, th;
  } aCase[] = {{64, 64, 64, 64},  {300, 200, 200, 200}, {640, 200, 600, 200}, {256, 128, 256, 128},
               {100, 30, 90, 30}, {30, 100, 30, 90},    {1, 5, 1, 5}};
  for (auto &c : aCase) {
    std::string script = "image create photo src -width " + std::to_string(c.sw) + " -height " +
                         std::to_string(c.sh) + "; src put red -to 0 0 " + std::to_string(c.sw) +
                         " " + std::to_string(c.sh);
    ASSERT_EQ(vxlEval(script.c_str()), TCL_OK);
    ASSERT_EQ(configure("-teximage src"), TCL_OK) << result();
    ASSERT_NE(pItem->pImage, nullptr);
    EXPECT_EQ(pItem->pImage->width, c.tw) << c.sw << "x" << c.sh;
    EXPECT_EQ(pItem->pImage->height, c.th) << c.sw << "x" << c.sh;
    vxlEval("image delete src");
  }
}

TEST_F(TextureTest, TexelsSampleTheNearestSourcePixelTopRowFirst) {
  /* 10x3 source whose column c has red = 20 c and whose row r has green = 100 r: the
   * texture is 9x3, and texel column c samples source column c * 10 / 9. */
  ASSERT_EQ(vxlEval("image create photo src -width 10 -height 3\n"
                    "for {set c 0} {$c < 10} {incr c} { for {set r 0} {$r < 3} {incr r} {\n"
                    "  src put [format #%02x%02x00 [expr {20*$c}] [expr {100*$r}]] -to $c $r } }"),
            TCL_OK);
  ASSERT_EQ(configure("-teximage src"), TCL_OK) << result();
  VxlTexImage *p = pItem->pImage;
  ASSERT_EQ(p->width, 9);
  ASSERT_EQ(p->height, 3);
  for (int r = 0; r < 3; r++) {
    for (int c = 0; c < 9; c++) {
      // Texels are four bytes, red first and alpha last, with no padding between rows.
      const unsigned char *t = p->aPixel + 4 * (r * 9 + c);
      // Integer division picks the source column: c = 8 gives 80 / 9 = 8, so red is 160 and source
      // column 9 is never sampled.
      EXPECT_EQ(t[0], 20 * (c * 10 / 9)) << c << "," << r;
      EXPECT_EQ(t[1], 100 * r) << c << "," << r;
      EXPECT_EQ(t[3], 255);
    }
  }
}

TEST_F(TextureTest, EmptyValuesErrorsAndRollback) {
  // src has a size but no colours put into it, which is enough; empty has neither and is refused
  // below.
  ASSERT_EQ(vxlEval("image create photo src -width 4 -height 4; image create photo empty"), TCL_OK);
  ASSERT_EQ(configure("-teximage src -texcoords {0 0 1 0 1 1}"), TCL_OK);
  ASSERT_NE(pItem->pCoords, nullptr);
  EXPECT_EQ(pItem->pCoords->nPair, 3);
  EXPECT_FLOAT_EQ(pItem->pCoords->aCoord[4], 1.0f);
  // Comparing addresses later shows that a failure leaves these very records in place, not equal
  // copies.
  VxlTexImage *pImage = pItem->pImage;
  VxlTexCoords *pCoords = pItem->pCoords;

  struct {
    const char *zScript;
    const char *zMessage;
  } aFail[] = {
      {"-texcoords {1 2 3}", "Uneven number of values in -texcoords list"},
      {"-texcoords {1 x}", "expected floating-point number but got \"x\""},
      {"-teximage nophoto", "image \"nophoto\" doesn't exist or is not a photo image"},
      {"-teximage empty", "texture image \"empty\" has no pixels"},
      {"-teximage {} -texcoords {} -width bad", "expected floating-point number but got \"bad\""},
  };
  for (auto &c : aFail) {
    EXPECT_EQ(configure(c.zScript), TCL_ERROR) << c.zScript;
    EXPECT_EQ(result(), c.zMessage) << c.zScript;
    // In the last case both texture options are given valid empty values before -width fails, so
    // the old pointers must outlast that too.
    EXPECT_EQ(pItem->pImage, pImage) << c.zScript;
    EXPECT_EQ(pItem->pCoords, pCoords) << c.zScript;
  }
  ASSERT_EQ(configure("-teximage {} -texcoords {}"), TCL_OK);
  EXPECT_EQ(pItem->pImage, nullptr);
  EXPECT_EQ(pItem->pCoords, nullptr);
  Tcl_Obj *pName = Tcl_NewStringObj("-texcoords", -1);
  Tcl_IncrRefCount(pName);
  ASSERT_EQ(VxlItemCget(pCanvas, &pItem->common, pName), TCL_OK);
  EXPECT_EQ(result(), "");
  Tcl_DecrRefCount(pName);
}

TEST_F(TextureTest, TagsOfAFailedConfigurationAreRestored) {
  ASSERT_EQ(configure("-tags {a b}"), TCL_OK);
  // The valid -tags value precedes the bad -width, so the rollback must leave a b, not c d.
  EXPECT_EQ(configure("-tags {c d} -width bad"), TCL_ERROR);
  Tcl_Obj *pList = Tcl_NewObj();
  Tcl_IncrRefCount(pList);
  VxlGetTags(&pItem->common, pList);
  EXPECT_STREQ(Tcl_GetString(pList), "a b");
  Tcl_DecrRefCount(pList);
}

} /* namespace */
