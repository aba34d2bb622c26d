/*
 * Picks of large polygon items through the faces' index against picks that test every face
 * (the reference switch): on random meshes of thousands of faces (triangles, bent quads and
 * faces that reach behind the eye, two layers one above the other), solid and outlined, with
 * several -closeenough values, seen from above and at a slant, before and after the items move,
 * random picks give the same item, face, depth and world point, to the last bit.
 */
#include <gtest/gtest.h>

#include <string>

#include "vxltest.h"

namespace {

const char *const zMeshes = R"TCL(
proc rnd {lo hi} { format %.4f [expr {$lo + ($hi - $lo) * rand()}] }
# A bumpy grid of n x n cells across the view at height z, each cell two triangles or one
# bent quad, a few large faces that cross the near plane and reach behind the eye, and a
# face of many corners.
proc meshFaces {n z} {
    set faces {}
    for {set i 0} {$i < $n} {incr i} {
        for {set j 0} {$j < $n} {incr j} {
            set x0 [expr {-2.0 + 4.0 * $i / $n}]; set x1 [expr {-2.0 + 4.0 * ($i + 1) / $n}]
            set y0 [expr {-1.5 + 3.0 * $j / $n}]; set y1 [expr {-1.5 + 3.0 * ($j + 1) / $n}]
            set a [list $x0 $y0 [rnd [expr {$z - 0.1}] [expr {$z + 0.1}]]]
            set b [list $x1 $y0 [rnd [expr {$z - 0.1}] [expr {$z + 0.1}]]]
            set c [list $x1 $y1 [rnd [expr {$z - 0.1}] [expr {$z + 0.1}]]]
            set d [list $x0 $y1 [rnd [expr {$z - 0.1}] [expr {$z + 0.1}]]]
            if {rand() < 0.2} {
                # Bent by a cell's width, so that its plane leaves its corners' box.
                lset d 2 [expr {[lindex $d 2] + $x1 - $x0}]
                lappend faces [concat $a $b $c $d]
            } else {
                lappend faces [concat $a $b $c] [concat $a $c $d]
            }
        }
    }
    for {set k 0} {$k < 6} {incr k} {
        lappend faces [list [rnd -3 3] [rnd -3 3] [rnd -2 1] [rnd -3 3] [rnd -3 3] [rnd 4 8] \
            [rnd -3 3] [rnd -3 3] [rnd 2 7]]
    }
    # A bumpy disc of 90 corners.
    set disc {}
    for {set k 0} {$k < 90} {incr k} {
        lappend disc [expr {0.8 * cos($k * 0.0698)}] [expr {0.8 * sin($k * 0.0698)}] \
            [rnd [expr {$z + 0.1}] [expr {$z + 0.2}]]
    }
    lappend faces $disc
    return $faces
}
proc makeMeshes {seed} {
    expr {srand($seed)}
    .w create polygon [meshFaces 36 -1.0] -tags {mesh low}
    .w create polygon [meshFaces 24 [rnd -0.8 0.5]] -tags {mesh high}
}
# The hits of every item under n random points (with -all, nearest first) through one path.
proc pickMany {seed n} {
    expr {srand($seed)}
    set hits {}
    for {set i 0} {$i < $n} {incr i} {
        lappend hits [.w pick [rnd 0 400] [rnd 0 300] -all]
    }
    return $hits
}
)TCL";

class PickIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vxlEval(zMeshes), TCL_OK);
    ASSERT_EQ(vxlEval("voxlane .w -width 400 -height 300 -cameralocation {0 0 5}; pack .w; "
                      "update"),
              TCL_OK);
  }
  void TearDown() override {
    vxlReferencePaths = 0;
    vxlEval("foreach w [winfo children .] {destroy $w}; update");
  }

  /* The hits of nPick random points through one path. */
  std::string picks(int seed, int nPick, int isReference) {
    vxlReferencePaths = isReference ? REFERENCE_PICK : 0;
    std::string result;
    EXPECT_EQ(vxlEval(("pickMany " + std::to_string(seed) + " " + std::to_string(nPick)).c_str(),
                      &result),
              TCL_OK);
    vxlReferencePaths = 0;
    return result;
  }

  /* Both paths give the same hits for each -closeenough value and style; returns the
   * number of points that hit anything, over all of them. */
  int comparePicks(int seed, int nPick) {
    int nHit = 0;
    for (const char *zStyle : {"solid", "outline"}) {
      for (const char *zClose : {"0", "0.5", "1", "4"}) {
        std::string zSet = std::string(".w itemconfigure mesh -style ") + zStyle +
                           "; .w configure -closeenough " + zClose;
        EXPECT_EQ(vxlEval(zSet.c_str()), TCL_OK);
        std::string indexed = picks(seed, nPick, 0);
        std::string full = picks(seed, nPick, 1);
        EXPECT_EQ(indexed, full) << "seed " << seed << ": " << zSet;
        Tcl_Obj *pList = Tcl_NewStringObj(full.c_str(), -1);
        Tcl_IncrRefCount(pList);
        Tcl_Size n;
        Tcl_Obj **apHit;
        Tcl_ListObjGetElements(nullptr, pList, &n, &apHit);
        for (Tcl_Size i = 0; i < n; i++) {
          Tcl_Size nItem;
          Tcl_ListObjLength(nullptr, apHit[i], &nItem);
          nHit += nItem > 0;
        }
        Tcl_DecrRefCount(pList);
      }
    }
    return nHit;
  }
};

TEST_F(PickIndexTest, RandomMeshesGiveTheSameHits) {
  for (int seed = 1; seed <= 3; seed++) {
    ASSERT_EQ(vxlEval("foreach id [.w find all] {.w delete $id}"), TCL_OK);
    ASSERT_EQ(vxlEval(("makeMeshes " + std::to_string(seed)).c_str()), TCL_OK);
    /* Straight above, and from two sides at a slant. */
    const char *const azEye[] = {"0 0 5", "3 -2 3", "-1 3 2"};
    ASSERT_EQ(
        vxlEval((std::string(".w configure -cameralocation {") + azEye[seed - 1] + "}").c_str()),
        TCL_OK);
    int nHit = comparePicks(seed, 1000);
    /* Most points lie over the meshes: the comparison means something. */
    EXPECT_GT(nHit, 8 * 500) << "seed " << seed;
  }
}

TEST_F(PickIndexTest, MovedMeshesArePickedWhereTheyAreNow) {
  ASSERT_EQ(vxlEval("makeMeshes 4"), TCL_OK);
  /* The indexes are made by these picks, then the meshes move. */
  comparePicks(4, 100);
  ASSERT_EQ(vxlEval(".w transform high {rotate 20 1 1 0}; .w transform low {move 0.3 -0.2 0.4}"),
            TCL_OK);
  comparePicks(5, 300);
  /* New coordinates in place (the same faces) and as a replacement (other faces). */
  ASSERT_EQ(
      vxlEval("set c [.w coords high]; set d {};"
              "foreach f $c {set g {}; foreach {x y z} $f {lappend g $y $x [expr {$z + 0.2}]};"
              "lappend d $g}; .w coords high $d; .w coords low [meshFaces 30 -0.5]"),
      TCL_OK);
  comparePicks(6, 300);
  std::string zTags;
  ASSERT_EQ(vxlEval("llength [.w find mesh]", &zTags), TCL_OK);
  EXPECT_EQ(zTags, "2");
}

/* Mesh items: a bumpy grid, and random triangles some of which reach behind the eye. */
const char *const zMeshItems = R"TCL(
proc gridHeights {nx ny z} {
    set v {}
    for {set j 0} {$j < $ny} {incr j} {
        for {set i 0} {$i < $nx} {incr i} {
            lappend v [expr {-2.0 + 4.0 * $i / ($nx - 1)}] [expr {-1.5 + 3.0 * $j / ($ny - 1)}] \
                [rnd [expr {$z - 0.15}] [expr {$z + 0.15}]]
        }
    }
    return $v
}
proc randomTriangles {n} {
    set v {}
    set f {}
    for {set k 0} {$k < 3 * $n} {incr k} {
        lappend v [rnd -3 3] [rnd -2.5 2.5] [expr {$k % 97 == 0 ? [rnd 4 8] : [rnd -1 1]}]
        lappend f $k
    }
    list $v $f
}
proc makeMeshItems {seed} {
    expr {srand($seed)}
    .w create mesh -vertices [gridHeights 50 40 -1.0] -grid {50 40} -tags {mesh grid}
    lassign [randomTriangles 400] v f
    .w create mesh -vertices $v -faces $f -tags {mesh loose}
}
)TCL";

TEST_F(PickIndexTest, MeshItemsKeepTheirIndexesTreeAndPickWhereTheFacesAreNow) {
  ASSERT_EQ(vxlEval(zMeshItems), TCL_OK);
  ASSERT_EQ(vxlEval("makeMeshItems 9"), TCL_OK);
  /* The indexes are made by these picks; then the vertices change in place, by new
   * arrays, a transform and coords, and each time the next picks refit the indexes. */
  EXPECT_GT(comparePicks(9, 100), 0);
  const char *const azChange[] = {
      "expr {srand(10)}; .w itemconfigure grid -vertices [gridHeights 50 40 -0.5]",
      "lassign [randomTriangles 400] v f; .w itemconfigure loose -vertices $v",
      ".w transform grid {rotate 25 1 0.5 0}; .w transform loose {move 0.4 -0.3 0.5}",
      "set c [.w coords loose]; set d {}; foreach {x y z} $c {lappend d $y $x [expr {-$z}]};"
      ".w coords loose $d",
  };
  int seed = 11;
  for (const char *zChange : azChange) {
    ASSERT_EQ(vxlEval(zChange), TCL_OK) << zChange;
    EXPECT_GT(comparePicks(seed++, 150), 0) << zChange;
  }
}

TEST_F(PickIndexTest, MeshesReleaseTheirIndexes) {
  std::string before, after;
  ASSERT_EQ(vxlEval("voxlane_alloc", &before), TCL_OK);
  ASSERT_EQ(vxlEval("makeMeshes 7; pickMany 7 20; .w transform mesh {move 0 0 0.1};"
                    "pickMany 8 20; .w delete mesh"),
            TCL_OK);
  ASSERT_EQ(vxlEval("voxlane_alloc", &after), TCL_OK);
  EXPECT_EQ(after, before);
}

} /* namespace */
