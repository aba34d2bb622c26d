/*
 * The feedback buffer of a vector export: a scene larger than the first buffer is written
 * after the buffer has grown, the same as with a buffer large enough at once; a scene that
 * needs more than the largest buffer is an error that leaves no file and no resource behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "vxlexport.h"
#include "vxltest.h"

namespace {

class ExportBufferTest : public ::testing::Test {
 protected:
  std::string zDir;

  void SetUp() override {
    std::string zResult;
    ASSERT_EQ(vxlEval("file join [expr {[info exists env(TMPDIR)] ? $env(TMPDIR) : {/tmp}}] "
                      "vxlexportunit[pid]",
                      &zResult),
              TCL_OK)
        << zResult;
    zDir = zResult;
    /* 400 triangles, one polygon each in the picture. */
    ASSERT_EQ(
        vxlEval(("file delete -force " + zDir + "; file mkdir " + zDir +
                 "; voxlane .w -width 200 -height 150 -cameralocation {0 0 6}; pack .w;"
                 "for {set i 0} {$i < 400} {incr i} {"
                 "  set x [expr {-2 + ($i % 20) * 0.2}]; set y [expr {-1.5 + ($i / 20) * 0.15}];"
                 "  .w create polygon [list $x $y 0 [expr {$x + 0.1}] $y 0 $x [expr {$y + 0.1}] 0]"
                 "    -color [lindex {red green blue} [expr {$i % 3}]]"
                 "}; update")
                    .c_str(),
                &zResult),
        TCL_OK)
        << zResult;
    if (vxlEval(("::voxlane::export .w " + zDir + "/probe.svg").c_str(), &zResult) != TCL_OK) {
      GTEST_SKIP() << zResult;
    }
  }
  void TearDown() override {
    vxlExportBufferFirst = VXL_EXPORT_BUFFER_FIRST;
    vxlExportBufferLimit = VXL_EXPORT_BUFFER_LIMIT;
    vxlEval(("destroy .w; update; file delete -force " + zDir).c_str());
  }

  /* The SVG file the widget exports to name, without its line of the creation date. */
  std::string exported(const std::string &zName) {
    std::string zResult;
    std::string zFile = zDir + "/" + zName;
    EXPECT_EQ(vxlEval(("::voxlane::export .w " + zFile + " -sort simple").c_str(), &zResult),
              TCL_OK)
        << zResult;
    EXPECT_EQ(vxlEval(("set f [open " + zFile +
                       "]; set t [read $f]; close $f;"
                       "regsub -line {^CreationDate:.*$} $t {}")
                          .c_str(),
                      &zResult),
              TCL_OK);
    return zResult;
  }
};

TEST_F(ExportBufferTest, GrowsUntilTheSceneFits) {
  std::string zWhole = exported("whole.svg");
  /* Each triangle takes more than twenty floats of the buffer. */
  vxlExportBufferFirst = 64;
  std::string zGrown = exported("grown.svg");
  EXPECT_EQ(zGrown, zWhole);
  int nFace = 0;
  for (const char *zColour : {"#ff0000", "#008000", "#0000ff"}) {
    std::string zTag = std::string("<polygon fill=\"") + zColour + "\"";
    for (size_t i = zGrown.find(zTag); i != std::string::npos; i = zGrown.find(zTag, i + 1)) {
      nFace++;
    }
  }
  EXPECT_EQ(nFace, 400);
}

TEST_F(ExportBufferTest, TooLargeASceneIsAnErrorThatLeavesNothing) {
  std::string zBefore, zAfter, zResult;
  ASSERT_EQ(vxlEval("voxlane_alloc", &zBefore), TCL_OK);
  vxlExportBufferFirst = 64;
  vxlExportBufferLimit = 1024;
  EXPECT_EQ(vxlEval(("::voxlane::export .w " + zDir + "/big.pdf").c_str(), &zResult), TCL_ERROR);
  EXPECT_EQ(zResult,
            "voxlane widget \".w\" is too large to export: its scene needs a feedback buffer of "
            "more than 1024 floats");
  ASSERT_EQ(vxlEval("voxlane_alloc", &zAfter), TCL_OK);
  EXPECT_EQ(zAfter, zBefore);
  ASSERT_EQ(
      vxlEval(("lsort [glob -nocomplain -tails -directory " + zDir + " * .*]").c_str(), &zResult),
      TCL_OK);
  EXPECT_EQ(zResult, ". .. probe.svg");
}

}  // namespace
