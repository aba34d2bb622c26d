/*
 * coords in place against coords by replacement (the reference switch): for every item
 * type and for changes that keep or break an item's structure, bad numbers and counts, the
 * result or error, the coordinates, tags, options, the order of each tag's carriers, the
 * hits of a pick, the picture (lit, so stale normals would show) and the resource counts
 * come out the same.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "vxltest.h"

namespace {

/* Items of every type, older and newer carriers around the one that changes ($id). */
const char *const zSetup = R"TCL(
    catch {destroy .w}
    voxlane .w -width 400 -height 300 -cameralocation {0 0 5}
    pack .w
    update
    image create photo coordsTex -width 4 -height 4
    coordsTex put red -to 0 0 4 4
    .w create point {0 0 0} -tags {t u}
    .w create light {1 2 5}
    .w create 2dpolygon {190 140 210 140 200 160} -tags {t v}
)TCL";

/* What a script can see after the change: the change's outcome, the item's coordinates,
 * type, tags and options, each tag's carriers in order, picks, and the resource counts. */
const char *const zObserve = R"TCL(
    set out [list $rc $msg $first]
    foreach i [lsort -integer [.w find all]] {
        lappend out $i [.w type $i] [.w coords $i] [.w gettags $i] [.w itemconfigure $i] \
            [lmap s [.w bind $i] {list $s [.w bind $i $s]}]
    }
    foreach tag {t u v w} { lappend out $tag [.w find $tag] }
    update
    foreach p {viewport(200,150) viewport(0,0,400,300) viewport(250,100,300,200)} {
        lappend out [.w find $p]
    }
    lappend out [.w statistics all]
    set photo [image create photo]
    ::voxlane::snapshot .w $photo
    lappend out [zlib crc32 [$photo data]]
    image delete $photo
    .w delete all
    image delete coordsTex
    lappend out [voxlane_alloc]
)TCL";

struct CoordsCase {
  const char *zName;
  const char *zCreate; /* makes the item whose id goes into $id */
  const char *zCoords; /* the coordinate arguments given to coords $id */
};

const CoordsCase aCase[] = {
    {"polygon, one face moved", ".w create polygon {0 0 0 1 0 0 0 1 0} -tags {t w}",
     "{0 0 1 2 0 0 0 2 -1}"},
    {"polygon, shared corners kept",
     ".w create polygon {0 0 0 1 0 0 1 1 0} {0 0 0 1 1 0 0 1 0} -tags {u t} -smooth 1",
     "{0 0 1 1 0 1 1 1 1} {0 0 1 1 1 1 0 1 1}"},
    {"polygon, a shared corner split", ".w create polygon {0 0 0 1 0 0 1 1 0} {0 0 0 1 1 0 0 1 0}",
     "{0 0 1 1 0 1 1 1 1} {0 0 2 1 1 1 0 1 1}"},
    {"polygon, corners newly shared", ".w create polygon {0 0 0 1 0 0 1 1 0} {2 2 0 3 2 0 3 3 0}",
     "{0 0 0 1 0 0 1 1 0} {0 0 0 1 1 0 0 1 0}"},
    {"polygon, zero and minus zero", ".w create polygon {0 0 0 1 0 0 1 1 0} {2 0 0 1 0 0 1 1 0}",
     "{0 0 0 1 0 0 1 1 0} {-0.0 0 0 1 0 0 1 1 0}"},
    {"polygon, one face more", ".w create polygon {0 0 0 1 0 0 0 1 0} -tags w",
     "{0 0 0 1 0 0 0 1 0} {0 0 1 1 0 1 0 1 1}"},
    {"polygon, a corner more", ".w create polygon {0 0 0 1 0 0 0 1 0}",
     "{0 0 0 1 0 0 1 1 0 0 1 0}"},
    {"polygon, textured", ".w create polygon {0 0 0 1 0 0 0 1 0} -teximage coordsTex -tags t",
     "{0 0 1 2 0 0 0 2 -1}"},
    {"polygon, texture coordinates", ".w create polygon {0 0 0 1 0 0 0 1 0} -texcoords {0 0 1 0}",
     "{0 0 1 2 0 0 0 2 -1}"},
    {"polygon, a bad number", ".w create polygon {0 0 0 1 0 0 0 1 0} -tags t",
     "{0 0 1 2 0 x 0 2 -1}"},
    {"polygon, too few corners", ".w create polygon {0 0 0 1 0 0 0 1 0}", "{0 0 1 2 0 0}"},
    {"line, one group", ".w create line {0 0 0 1 1 1} -tags {w t} -color red -width 3",
     "{-1 -1 0 2 2 0}"},
    {"line, groups as one list of lists", ".w create line {0 0 0 1 1 1} {2 2 2 3 3 3 4 4 4}",
     "{{0 0 1 1 1 1} {2 2 1 3 3 1 4 4 1}}"},
    {"line, groups as words", ".w create line {0 0 0 1 1 1} {2 2 2 3 3 3 4 4 4} -tags u",
     "{0 0 1 1 1 1} {2 2 1 3 3 1 4 4 1}"},
    {"line, a vertex more", ".w create line {0 0 0 1 1 1} -tags t", "{0 0 0 1 1 1 2 2 2}"},
    {"line, a group less", ".w create line {0 0 0 1 1 1} {2 2 2 3 3 3}", "{0 0 0 1 1 1}"},
    {"line, numbers not whole triples", ".w create line {0 0 0 1 1 1}", "{0 0 0 1 1}"},
    {"line, a bad number", ".w create line {0 0 0 1 1 1} -tags t", "{0 0 0 1 nan? 1}"},
    {"line, an option word after the list", ".w create line {0 0 0 1 1 1} -tags t",
     "{0 0 0 2 2 2} -color"},
    {"line, an empty list", ".w create line {0 0 0 1 1 1}", "{}"},
    {"line, hidden", ".w create line {0 0 0 1 1 1} -hidden 1 -tags t", "{-1 -1 0 2 2 0}"},
    {"point, moved", ".w create point {0 0 0 0.1 0.1 0} -width 5 -tags {t u w}",
     "{0.01 0.02 0 0.3 0.1 0}"},
    {"point, a point less", ".w create point {0 0 0 0.1 0.1 0}", "{0.01 0.02 0}"},
    {"2dline, moved", ".w create 2dline {10 10 390 290} -tags {v t}", "{195 145 205 155}"},
    {"2dline, a point more", ".w create 2dline {10 10 390 290}", "{195 145 205 155 300 300}"},
    {"2dpolygon, moved under the other", ".w create 2dpolygon {0 0 20 0 10 20} -tags v",
     "{190 140 215 140 200 165}"},
    {"2dpolygon, odd count", ".w create 2dpolygon {0 0 20 0 10 20}", "{190 140 215 140 200}"},
    {"2dtext, moved", ".w create 2dtext {10 10} -text hello -tags {t v}", "{200 150}"},
    {"2dtext, three numbers", ".w create 2dtext {10 10} -text hello", "{200 150 0}"},
    {"2dtext, two lists", ".w create 2dtext {10 10} -text hello", "{200 150} {1 2}"},
    {"label, moved", ".w create label {0 0 0} -text hello -tags {t v}", "{0.5 0.2 0}"},
    {"label, occluding, moved behind the scene", ".w create label {0 0 0} -text hi -occlude 1",
     "{0 0 -2}"},
    {"label, two numbers", ".w create label {0 0 0} -text hello", "{1 2}"},
    {"label, two lists", ".w create label {0 0 0} -text hello", "{1 2 3} {4 5 6}"},
    {"light, moved", ".w create light {0 0 5} -tags t", "{1 1 5}"},
    {"light, with eight lights",
     "for {set k 0} {$k < 6} {incr k} {.w create light {0 0 5}}; .w create light {0 0 4} -tags t",
     "{1 1 5}"},
};

class CoordsTest : public ::testing::TestWithParam<CoordsCase> {
 protected:
  void TearDown() override {
    vxlReferencePaths = 0;
    vxlEval("foreach w [winfo children .] {destroy $w}; catch {image delete coordsTex}; update");
  }

  /* Makes the scene, changes the item's coordinates through one path, and observes. */
  std::string run(const CoordsCase &c, int isReference) {
    std::string script = std::string(zSetup) + "set id [" + c.zCreate + "]\n" +
                         ".w create line {5 5 5 6 6 6} -tags {t w}\n" +
                         ".w bind $id <Enter> {set a 1}; .w bind $id <Button-1> {set b 2}\n" +
                         ".w bind $id <Double-Button-2> {set c 3}\n" +
                         /* Drawn first, so that what the item caches is made. */
                         "update\n" + "set rc [catch {.w coords $id " + c.zCoords + "} msg]\n";
    /* A search that names several items changes the first it finds only. */
    script += "set first [list [catch {.w coords w {0 0 0 1 1 1}} m2] $m2]\n";
    vxlReferencePaths = isReference ? REFERENCE_COORDS : 0;
    std::string out;
    int rc = vxlEval((script + zObserve).c_str(), &out);
    vxlReferencePaths = 0;
    return std::to_string(rc) + " " + out;
  }
};

TEST_P(CoordsTest, InPlaceAndReplacementAgree) {
  const CoordsCase &c = GetParam();
  std::string replaced = run(c, 1);
  std::string inPlace = run(c, 0);
  EXPECT_EQ(inPlace, replaced) << c.zName;
  EXPECT_EQ(replaced.compare(0, 2, "0 "), 0) << c.zName << ": " << replaced;
}

void PrintTo(const CoordsCase &c, std::ostream *pOut) {
  *pOut << c.zName;
}

/* Each case is named by its description, with its letters and digits kept. */
std::string caseName(const ::testing::TestParamInfo<CoordsCase> &info) {
  std::string name;
  for (const char *z = info.param.zName; *z != '\0'; z++) {
    if (isalnum(static_cast<unsigned char>(*z))) {
      name += *z;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryTypeAndChange, CoordsTest, ::testing::ValuesIn(aCase), caseName);

/* The in-place path is taken where the structure is kept: the item's record stays (its
 * address), where a replacement gets a record of its own. */
TEST(CoordsInPlace, KeepsTheRecordOnlyWhenTheStructureIsKept) {
  ASSERT_EQ(vxlEval("voxlane .w; pack .w; update"), TCL_OK);
  Tcl_CmdInfo info;
  ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  std::string id;
  ASSERT_EQ(vxlEval(".w create line {0 0 0 1 1 1} -tags t", &id), TCL_OK);
  VxlItem *pBefore = VxlItemWithId(pCanvas, std::stoi(id));
  ASSERT_EQ(vxlEval((".w coords " + id + " {2 2 2 3 3 3}").c_str()), TCL_OK);
  EXPECT_EQ(VxlItemWithId(pCanvas, std::stoi(id)), pBefore);
  ASSERT_EQ(vxlEval((".w coords " + id + " {2 2 2 3 3 3 4 4 4}").c_str()), TCL_OK);
  EXPECT_NE(VxlItemWithId(pCanvas, std::stoi(id)), pBefore);
  vxlEval("destroy .w; update");
}

} /* namespace */
