/*
 * Viewport searches with culling against the full selection render (the reference switch):
 * over random scenes of every item type, items partly outside the view, behind the eye,
 * beyond the far plane, hidden, translucent and overlay items, and one large mesh, random
 * picks at points and rectangles (at and beyond the window's edges, with several
 * -closeenough values) give the same hits in the same order and the same resource counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "vxltest.h"

namespace {

/* Makes a random scene in .w from the seed; the items' kinds follow the list in the file's
 * head. All coordinates are written with a few digits, so the scene is the same on every
 * run with the same seed. */
const char *const zScene = R"TCL(
proc rnd {lo hi} { format %.3f [expr {$lo + ($hi - $lo) * rand()}] }
proc rndPoint {} {
    # Mostly in view, some beyond its sides, behind the eye (z > 5) or beyond the far plane.
    set k [expr {rand()}]
    if {$k < 0.7} { return [list [rnd -2 2] [rnd -1.5 1.5] [rnd -3 1]] }
    if {$k < 0.8} { return [list [rnd -8 8] [rnd -8 8] [rnd -3 1]] }
    if {$k < 0.9} { return [list [rnd -2 2] [rnd -2 2] [rnd 4 9]] }
    return [list [rnd -50 50] [rnd -50 50] [rnd -400 -100]]
}
proc rndList {n} {
    set l {}
    for {set i 0} {$i < $n} {incr i} { lappend l {*}[rndPoint] }
    return $l
}
proc makeScene {seed nItem} {
    expr {srand($seed)}
    .w configure -enablealpha [expr {$seed % 2}]
    for {set i 0} {$i < $nItem} {incr i} {
        set hidden [expr {rand() < 0.1}]
        set alpha [expr {rand() < 0.3 ? 0.5 : 1.0}]
        switch [expr {int(rand() * 8)}] {
            0 - 1 {
                set faces {}
                for {set f 0} {$f < 1 + int(rand() * 4)} {incr f} {
                    set c [rndPoint]
                    set face {}
                    for {set k 0} {$k < 3 + int(rand() * 2)} {incr k} {
                        lappend face [expr {[lindex $c 0] + [rnd -0.5 0.5]}] \
                            [expr {[lindex $c 1] + [rnd -0.5 0.5]}] \
                            [expr {[lindex $c 2] + [rnd -0.5 0.5]}]
                    }
                    lappend faces $face
                }
                .w create polygon $faces -hidden $hidden -color [list 1 1 1 $alpha] \
                    -style [lindex {solid outline} [expr {int(rand() * 2)}]]
            }
            2 {
                .w create line [rndList [expr {2 + int(rand() * 5)}]] \
                    [rndList [expr {2 + int(rand() * 3)}]] -hidden $hidden \
                    -color [list 1 0 0 $alpha] -width [expr {1 + int(rand() * 6)}]
            }
            3 {
                .w create point [rndList [expr {1 + int(rand() * 4)}]] -hidden $hidden \
                    -color [list 0 1 0 $alpha] -width [expr {1 + int(rand() * 9)}]
            }
            4 {
                .w create 2dline [list [rnd -20 420] [rnd -20 320] [rnd -20 420] [rnd -20 320]] \
                    -hidden $hidden -width [expr {1 + int(rand() * 4)}] -layer [rnd 0 3]
            }
            5 {
                set x [rnd -20 400]
                set y [rnd -20 300]
                .w create 2dpolygon [list $x $y [expr {$x + 30}] $y [expr {$x + 15}] \
                    [expr {$y + 25}]] -hidden $hidden -layer [rnd 0 3]
            }
            6 {
                .w create 2dtext [list [rnd -20 420] [rnd -20 320]] -text "t$i" \
                    -hidden $hidden -layer [rnd 0 3]
            }
            7 {
                if {[llength [.w find type(light)]] < 3} {
                    .w create light [rndPoint] -hidden $hidden
                } else {
                    .w create point [rndList 1]
                }
            }
        }
    }
    # One mesh of 2 x 30 x 30 triangles across the view, half of it behind a face or two.
    set faces {}
    for {set i 0} {$i < 30} {incr i} {
        for {set j 0} {$j < 30} {incr j} {
            set x0 [expr {-3.0 + 0.2 * $i}]; set x1 [expr {$x0 + 0.2}]
            set y0 [expr {-3.0 + 0.2 * $j}]; set y1 [expr {$y0 + 0.2}]
            set z [format %.3f [expr {0.3 * sin($i * 0.3) * cos($j * 0.2) - 1}]]
            lappend faces [list $x0 $y0 $z $x1 $y0 $z $x1 $y1 $z] \
                [list $x0 $y0 $z $x1 $y1 $z $x0 $y1 $z]
        }
    }
    .w create polygon $faces -tags mesh -smooth 1
}
# Picks at random points and rectangles, with window edges and places beyond the window.
proc pickWords {seed n} {
    expr {srand($seed + 1000)}
    set words {viewport(0,0) viewport(399,299) viewport(400,300) viewport(-3,150)
        viewport(200,302) viewport(0,0,400,300) viewport(-50,-50,450,350)
        viewport(200,150) viewport(199.5,149.5,200.5,150.5)}
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {int(rand() * 440) - 20}]
        set y [expr {int(rand() * 340) - 20}]
        if {rand() < 0.5} {
            lappend words "viewport($x,$y)"
        } else {
            lappend words "viewport($x,$y,[expr {$x + int(rand() * 60)}],[expr {$y + int(rand() * 40)}])"
        }
    }
    return $words
}
)TCL";

class CullTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vxlEval(zScene), TCL_OK);
    ASSERT_EQ(vxlEval("voxlane .w -width 400 -height 300 -cameralocation {0 0 5}; pack .w; "
                      "update"),
              TCL_OK);
  }
  void TearDown() override {
    vxlReferencePaths = 0;
    vxlEval("foreach w [winfo children .] {destroy $w}; update");
  }

  /* The result of the script and the resource counts after it, through one path. */
  std::string run(const std::string &zScript, int isReference) {
    vxlReferencePaths = isReference ? REFERENCE_SELECT : 0;
    std::string result, alloc;
    int rc = vxlEval(zScript.c_str(), &result);
    vxlEval("voxlane_alloc", &alloc);
    vxlReferencePaths = 0;
    return std::to_string(rc) + " {" + result + "} " + alloc;
  }

  /* Every pick word, searched as given and combined with a tag and with negation, gives
   * the same answer through both paths; returns how many picks hit anything. */
  int comparePicks(int seed, int nPick) {
    std::string words;
    EXPECT_EQ(vxlEval(("pickWords " + std::to_string(seed) + " " + std::to_string(nPick)).c_str(),
                      &words),
              TCL_OK);
    Tcl_Obj *pWords = Tcl_NewStringObj(words.c_str(), -1);
    Tcl_IncrRefCount(pWords);
    Tcl_Size nWord = 0;
    Tcl_Obj **apWord = nullptr;
    Tcl_ListObjGetElements(nullptr, pWords, &nWord, &apWord);
    int nHit = 0;
    for (int i = 0; i < nWord; i++) {
      std::string zWord = Tcl_GetString(apWord[i]);
      for (const char *zClose : {"0", "1", "4"}) {
        std::string zSet = std::string(".w configure -closeenough ") + zClose + "; ";
        for (const std::string &zFind :
             {".w find {" + zWord + "}", ".w find {mesh && " + zWord + "}",
              ".w find -sortbydepth {!" + zWord + "}"}) {
          std::string full = run(zSet + zFind, 1);
          std::string culled = run(zSet + zFind, 0);
          EXPECT_EQ(culled, full) << "seed " << seed << ": " << zSet << zFind;
          if (zFind == ".w find {" + zWord + "}" && full.compare(0, 4, "0 {}") != 0) nHit++;
        }
      }
    }
    Tcl_DecrRefCount(pWords);
    return nHit;
  }
};

TEST_F(CullTest, RandomScenesGiveTheSameHitsInTheSameOrder) {
  for (int seed = 1; seed <= 6; seed++) {
    ASSERT_EQ(vxlEval("foreach id [.w find all] {.w delete $id}"), TCL_OK);
    ASSERT_EQ(vxlEval(("makeScene " + std::to_string(seed) + " 120; update").c_str()), TCL_OK);
    int nHit = comparePicks(seed, 25);
    /* The scenes are dense enough that picks do hit things: the comparison means something. */
    EXPECT_GT(nHit, 20) << "seed " << seed;
  }
}

/* Scenes large enough for the grid of spheres: its candidates give what the full render
 * gives, also after the camera moved (a new grid) and in the orthographic view. */
TEST_F(CullTest, LargeScenesSearchedThroughTheGridGiveTheSameHits) {
  Tcl_CmdInfo info;
  ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  for (int seed = 11; seed <= 12; seed++) {
    ASSERT_EQ(vxlEval("foreach id [.w find all] {.w delete $id}"), TCL_OK);
    ASSERT_EQ(vxlEval(("makeScene " + std::to_string(seed) + " 1000; update").c_str()), TCL_OK);
    ASSERT_EQ(vxlEval(".w find viewport(200,150)"), TCL_OK);
    ASSERT_GE(pCanvas->nSphere, 512) << "the scene must be large enough for the grid";
    EXPECT_NE(pCanvas->pCullGrid, nullptr);
    EXPECT_GT(comparePicks(seed, 20), 20) << "seed " << seed;
    ASSERT_EQ(vxlEval(".w transform -camera {} {orbitup 20 orbitleft 35}"), TCL_OK);
    comparePicks(seed + 100, 12);
    ASSERT_EQ(vxlEval(".w configure -projection orthographic"), TCL_OK);
    comparePicks(seed + 200, 12);
    ASSERT_EQ(vxlEval(".w configure -projection perspective -cameralocation {0 0 5} "
                      "-cameracenter {0 0 0} -cameraup {0 1 0}"),
              TCL_OK);
  }
}

TEST_F(CullTest, MovedAndChangedItemsAreCulledWhereTheyAreNow) {
  ASSERT_EQ(vxlEval("makeScene 7 60; update"), TCL_OK);
  ASSERT_EQ(vxlEval(".w find viewport(200,150)"), TCL_OK);
  /* Moves after the spheres were made: a transform, new coordinates, a hidden item shown. */
  ASSERT_EQ(vxlEval(".w transform mesh {move 0 0 -0.5}; .w transform all {scale 0.5 0.5 0.5}"),
            TCL_OK);
  comparePicks(7, 15);
  ASSERT_EQ(vxlEval("set p [.w create point {10 10 0} -width 3];"
                    ".w find viewport(200,150);"
                    ".w coords $p {0 0 0}; .w itemconfigure type(polygon) -hidden 0"),
            TCL_OK);
  comparePicks(7, 15);
  std::string hits;
  ASSERT_EQ(vxlEval(".w find viewport(200,150)", &hits), TCL_OK);
  std::string id;
  ASSERT_EQ(vxlEval("set p", &id), TCL_OK);
  EXPECT_NE((" " + hits + " ").find(" " + id + " "), std::string::npos) << hits;
}

TEST_F(CullTest, ItemsWithoutFiniteCoordinatesAreLeftToTheSelectionRender) {
  ASSERT_EQ(vxlEval(".w create point {0 0 0} -width 4;"
                    ".w create line {0 0 0 1e38 1e38 0 -1e38 1e38 0};"
                    ".w create polygon {-1 -1 0 1 -1 0 0 1e39 0}; update"),
            TCL_OK);
  comparePicks(8, 10);
}

} /* namespace */
