/*
 * The fast drawing paths against the straightforward ones: every scene is drawn both
 * ways (with and without REFERENCE_DRAW in vxlReferencePaths) and the pictures must be the same
 * byte for byte, and the viewport picks the same hits. Scenes change between redraws so that
 * buffers and label textures are rebuilt, and the warm-up of a new context must leave no trace.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "vxltest.h"

namespace {

/* Scene helpers shared by the cases: grids of faces with a gentle relief. */
const char *const zProcs = R"tcl(
proc vxlpGrid {n {x0 -1.0} {y0 -1.0} {size 2.0}} {
    set faces {}
    set d [expr {$size / $n}]
    for {set i 0} {$i < $n} {incr i} {
        for {set j 0} {$j < $n} {incr j} {
            set x [expr {$x0 + $i * $d}]
            set y [expr {$y0 + $j * $d}]
            set z1 [expr {0.3 * sin($x * 2.1) * cos($y * 1.7)}]
            set z2 [expr {0.3 * sin(($x + $d) * 2.1) * cos($y * 1.7)}]
            set z3 [expr {0.3 * sin(($x + $d) * 2.1) * cos(($y + $d) * 1.7)}]
            set z4 [expr {0.3 * sin($x * 2.1) * cos(($y + $d) * 1.7)}]
            lappend faces [list $x $y $z1 [expr {$x + $d}] $y $z2 \
                [expr {$x + $d}] [expr {$y + $d}] $z3 $x [expr {$y + $d}] $z4]
        }
    }
    return $faces
}
# One small triangle item a cell, in colours that repeat every k items.
proc vxlpTriangles {n k args} {
    set colours {red green blue yellow white}
    set ids {}
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {-1.0 + 2.0 * ($i % 20) / 20}]
        set y [expr {-1.0 + 2.0 * ($i / 20) / 20}]
        set z [expr {0.1 * sin($i)}]
        lappend ids [.w create polygon [list $x $y $z [expr {$x + 0.09}] $y 0 \
            $x [expr {$y + 0.11}] [expr {-$z}]] \
            -color [lindex $colours [expr {($i / $k) % 5}]] {*}$args]
    }
    return $ids
}
# n one-triangle items, each item's colour option (the first argument) another colour:
# colour names and fractional components in turn, then the other options.
proc vxlpColourful {n option args} {
    set names {red green blue yellow white orange cyan magenta gray50 pink}
    set ids {}
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {-1.0 + 2.0 * ($i % 20) / 20}]
        set y [expr {-1.0 + 2.0 * ($i / 20) / 20}]
        set z [expr {0.1 * sin($i)}]
        if {$i % 2} {
            set c [list [expr {($i % 7) / 7.0}] [expr {0.3 + ($i % 11) / 17.0}] \
                [expr {($i * 0.037) - floor($i * 0.037)}] 1]
        } else {
            set c [lindex $names [expr {($i / 2) % 10}]]
        }
        lappend ids [.w create polygon [list $x $y $z [expr {$x + 0.09}] $y 0 \
            $x [expr {$y + 0.11}] [expr {-$z}]] $option $c {*}$args]
    }
    return $ids
}
proc vxlpWidget {{mode none} {w 240} {h 180}} {
    catch {destroy .w}
    option add *Voxlane.saveunder $mode
    voxlane .w -width $w -height $h -background {0.1 0.15 0.2} -cameralocation {0.3 0.4 3}
    option clear
    pack .w
    update
}
)tcl";

// Fixture that switches one bit, REFERENCE_DRAW, of the global vxlReferencePaths. picture and hits
// set or clear the bit for their own drawing and clear it before they return, so scripts run
// between them, and the redraws those scripts cause, take the fast path. A test that needs the
// reference path has to ask for it in each call.
class DrawPathsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The helper procedures stay in the interpreter that the tests share, so defining them once
    // for the suite is enough; TearDown removes the widget and the photo but leaves the
    // procedures.
    ASSERT_EQ(vxlEval(zProcs), TCL_OK) << Tcl_GetStringResult(vxlTestInterp);
  }
  void TearDown() override {
    // Clears the one bit that this fixture uses and leaves the others as they were. The catches
    // let the teardown pass when a test has destroyed its widget itself or has no photo left.
    vxlReferencePaths &= ~REFERENCE_DRAW;
    vxlEval("catch {destroy .w}; catch {image delete vxlpPhoto}; update");
  }

  /* The widget's picture, drawn with the path chosen, as RGBA bytes; zSize holds the
   * snapshot's -width and -height, if any. */
  std::vector<unsigned char> picture(int isReference, const char *zSize = "") {
    // The path has to be chosen before the script runs, because both the update and the snapshot
    // in it draw. Masking just this bit keeps whatever other reference switches are set.
    vxlReferencePaths =
        isReference ? (vxlReferencePaths | REFERENCE_DRAW) : (vxlReferencePaths & ~REFERENCE_DRAW);
    // The update serves pending redraws on the chosen path first, so the snapshot also meets the
    // caches such a redraw leaves. The string ends in a space so that zSize can be appended as
    // further words; an empty zSize adds nothing.
    std::string script = "update; image create photo vxlpPhoto; ::voxlane::snapshot .w vxlpPhoto ";
    EXPECT_EQ(vxlEval((script + zSize).c_str()), TCL_OK) << Tcl_GetStringResult(vxlTestInterp);
    Tk_PhotoHandle photo = Tk_FindPhoto(vxlTestInterp, "vxlpPhoto");
    std::vector<unsigned char> aByte;
    // Without a photo the vector stays empty, which callers can tell from a picture by its size;
    // expectSame asserts on it before it indexes any byte.
    if (photo != nullptr) {
      Tk_PhotoImageBlock block;
      Tk_PhotoGetImage(photo, &block);
      for (int y = 0; y < block.height; y++) {
        for (int x = 0; x < block.width; x++) {
          // A photo block may pad its rows and order its channels in its own way, so the address
          // comes from pitch and pixelSize and the channel from offset. The copy is packed RGBA,
          // top row first: 240 by 180 pixels give 172800 bytes, and pixel (x, y) starts at 4 * (y
          // * 240 + x).
          const unsigned char *p = block.pixelPtr + y * block.pitch + x * block.pixelSize;
          for (int c = 0; c < 4; c++) aByte.push_back(p[block.offset[c]]);
        }
      }
    }
    // The block points into the photo's own memory, so the photo must stay until the bytes are
    // copied. Deleting it also frees the name for the next call.
    vxlEval("image delete vxlpPhoto");
    vxlReferencePaths &= ~REFERENCE_DRAW;
    return aByte;
  }

  /* What viewport picks report over the whole window and a few smaller squares. */
  std::string hits(int isReference) {
    vxlReferencePaths =
        isReference ? (vxlReferencePaths | REFERENCE_DRAW) : (vxlReferencePaths & ~REFERENCE_DRAW);
    std::string result;
    // Two rectangles and two points, in window coordinates that suit the default 240 by 180
    // widget. The ids of each pick are sorted, so the paths are compared by which items they hit
    // and not by their order. With nothing hit, the result is four empty lists.
    vxlEval(
        "set r {}; foreach v {{0,0,240,180} {120,90} {60,45,100,80} {200,30}} {"
        "lappend r [lsort -integer [.w find viewport($v)]]}; set r",
        &result);
    vxlReferencePaths &= ~REFERENCE_DRAW;
    return result;
  }

  /* Number of distinct colours in a picture: a scene must show more than its background. */
  static int colours(const std::vector<unsigned char> &a) {
    // Counting stops at three, since the callers ask just whether there is one colour or at least
    // two; the return value therefore lies between 0, for an empty picture, and 3. The search
    // through seen stays short for the same reason. Alpha takes no part: pixels that differ in
    // alpha alone count as one colour.
    std::vector<unsigned int> seen;
    for (size_t i = 0; i + 3 < a.size() && seen.size() < 3; i += 4) {
      unsigned int c = a[i] << 16 | a[i + 1] << 8 | a[i + 2];
      bool isNew = true;
      for (unsigned int s : seen) isNew = isNew && s != c;
      if (isNew) seen.push_back(c);
    }
    return static_cast<int>(seen.size());
  }

  /* Draws the current scene both ways, fast first (so its caches are used as built), into
   * snapshots of the size zSize gives (the window's by default). */
  void expectSame(const char *zWhat, const char *zSize = "") {
    // The order matters. The fast picture is taken right after the caller's changes, so stale
    // buffers or label textures would show in it, and the fast picks follow on the same caches.
    // The reference picture and picks come last and serve as the expected values.
    std::vector<unsigned char> aFast = picture(0, zSize);
    std::string fastHits = hits(0);
    std::vector<unsigned char> aRef = picture(1, zSize);
    std::string refHits = hits(1);
    ASSERT_FALSE(aFast.empty()) << zWhat;
    // Two blank pictures would agree as well, so the reference picture must hold at least one
    // colour besides the background.
    EXPECT_GE(colours(aRef), 2) << zWhat << ": the scene shows nothing";
    ASSERT_EQ(aFast.size(), aRef.size()) << zWhat;
    size_t nDiff = 0, iFirst = 0;
    for (size_t i = 0; i < aFast.size(); i++) {
      // The count goes up just for bytes that differ, and its old value is zero at the first of
      // them, so iFirst keeps the first difference. Byte 1002, for example, is reported as pixel
      // 250, and 1002 - 4 * 250 = 2 makes it the blue channel.
      if (aFast[i] != aRef[i] && nDiff++ == 0) iFirst = i;
    }
    EXPECT_EQ(nDiff, 0u) << zWhat << ": first difference at byte " << iFirst << " (pixel "
                         << iFirst / 4 << "): " << int(aFast[iFirst]) << " against "
                         << int(aRef[iFirst]);
    EXPECT_EQ(fastHits, refHits) << zWhat;
  }

  void run(const char *zScript) {
    // A script that fails ends this helper but not the test, as an ASSERT macro returns from its
    // own function. Later steps then run on whatever state the failed script left, so the first
    // reported failure is the one to read.
    ASSERT_EQ(vxlEval(zScript), TCL_OK) << zScript << ": " << Tcl_GetStringResult(vxlTestInterp);
  }
};

// One row of the scene table. zScene starts from a fresh widget, and zChange works on that same
// widget after it was drawn and picked on both paths, so the change meets caches that are already
// built. A null zChange ends the case after the first comparison.
struct SceneCase {
  const char *zName;
  const char *zScene;  /* makes the widget and its items */
  const char *zChange; /* then changes them (after a redraw of each kind), or null */
};

// Each scene calls vxlpWidget, which destroys the former .w, so no row needs the widget of
// another. Several changes name items by number, which works because a new widget counts its items
// from 0: in the row of multi-line texts with each justification, vxlpTriangles takes 0 to 59 and
// item 60 is the first text. Adding an item at the front of such a scene shifts those numbers. The
// texture image outlives the widget, hence the catch around its deletion.
const SceneCase aSceneCase[] = {
    {"flat unlit grid", "vxlpWidget; .w create polygon [vxlpGrid 12] -color {0.8 0.5 0.2}",
     nullptr},
    {"lit flat, one positional light",
     "vxlpWidget; .w create polygon [vxlpGrid 12]; .w create light {1 1 3}", nullptr},
    {"lit smooth, one directional light",
     "vxlpWidget; .w create polygon [vxlpGrid 12] -smooth 1 -diffuse {0.9 0.6 0.3 1}"
     " -specular {1 1 1 1} -shininess 30; .w create light {1 2 3} -horizon 1",
     nullptr},
    {"lit smooth, several lights",
     "vxlpWidget; .w create polygon [vxlpGrid 10] -smooth 1;"
     ".w create light {2 0 2} -diffuse {1 0 0 1}; .w create light {-2 0 2} -horizon 1"
     " -diffuse {0 1 0 1}; .w create light {0 2 1} -diffuse {0 0 1 1}",
     nullptr},
    {"quads, pentagons and a degenerate face",
     "vxlpWidget; .w create polygon {-1 -1 0 0 -1 0 0.3 0 0.2 -0.2 0.4 0.1 -1.1 0 0}"
     " {0 0 0 1 0 0 1 1 0.5 0 1 0} {0.2 -0.5 0 0.4 -0.5 0 0.6 -0.5 0} -color orange",
     nullptr},
    {"many one-triangle items, colours in long runs", "vxlpWidget; vxlpTriangles 400 37", nullptr},
    {"many one-triangle items, every item another colour", "vxlpWidget; vxlpTriangles 400 1",
     nullptr},
    {"many lit items sharing materials",
     "vxlpWidget; vxlpTriangles 300 50 -smooth 1; .w create light {0 0 4}", nullptr},
    {"hidden items in a run",
     "vxlpWidget; set ids [vxlpTriangles 200 200]; foreach i [lrange $ids 10 60] {"
     ".w itemconfigure $i -hidden 1}",
     nullptr},
    {"colour change of one item between redraws", "vxlpWidget; set ids [vxlpTriangles 200 200]",
     ".w itemconfigure [lindex $ids 77] -color magenta"},
    {"coords of one item between redraws", "vxlpWidget; set ids [vxlpTriangles 200 200]",
     ".w coords [lindex $ids 20] {-0.5 -0.5 0.5 0.5 -0.5 0.5 0 0.6 0}"},
    {"transform of some items between redraws", "vxlpWidget; set ids [vxlpTriangles 200 200]",
     ".w addtag moved [lindex $ids 5]; .w addtag moved [lindex $ids 150];"
     ".w transform moved {move 0.1 0.2 0.3}"},
    {"items deleted and created between redraws", "vxlpWidget; set ids [vxlpTriangles 200 200]",
     ".w delete [lindex $ids 3]; .w delete [lindex $ids 100]; vxlpTriangles 30 10"},
    {"a light added between redraws", "vxlpWidget; vxlpTriangles 100 20 -smooth 1",
     ".w create light {0 1 3}"},
    {"the widget resized", "vxlpWidget; .w create polygon [vxlpGrid 8] -color cyan",
     ".w configure -width 180 -height 200"},
    {"mixed opaque and translucent",
     "vxlpWidget; .w configure -enablealpha 1; .w create polygon [vxlpGrid 6]"
     " -color {1 0 0 1}; .w create polygon [vxlpGrid 6 -0.5 -0.5 1.2] -color {0 1 0 0.5};"
     " vxlpTriangles 60 10",
     ".w configure -enablealpha 0"},
    {"outline and textured faces among solid ones",
     "vxlpWidget; catch {image delete vxlpTex}; image create photo vxlpTex -width 8"
     " -height 8; vxlpTex put {{red blue} {green yellow}} -to 0 0 8 8;"
     " vxlpTriangles 60 20; .w create polygon [vxlpGrid 4] -style outline -color white;"
     " .w create polygon [vxlpGrid 3 -0.3 -0.3 0.6] -teximage vxlpTex; vxlpTriangles 60 30",
     nullptr},
    {"textured faces, lit and smooth, with coordinates that wrap",
     "vxlpWidget; catch {image delete vxlpTex}; image create photo vxlpTex -width 16"
     " -height 16; vxlpTex put {{red blue yellow} {green white black}} -to 0 0 16 16;"
     " .w create polygon [vxlpGrid 6] -teximage vxlpTex -texcoords {0 0 1 0 1 1 0.5 0 0 1}"
     " -smooth 1 -tags big; .w create polygon [vxlpGrid 3 -0.9 -0.9 0.5] -teximage vxlpTex"
     " -tags small;"
     " .w create light {1 1 2}",
     ".w itemconfigure big -texcoords {0 0 2 0 2 2}; .w itemconfigure small -teximage {}"},
    {"lines and points among faces",
     "vxlpWidget; vxlpTriangles 60 20; .w create line {-1 -1 0 1 1 0} {0 -1 0 0 1 0.5}"
     " -color yellow -width 2; .w create point {0.5 0.5 0 -0.5 0.3 0 0.1 0.1 0.1}"
     " -width 3 -color red; vxlpTriangles 30 30",
     nullptr},
    {"per-corner colours unlit, fewer colours than corners",
     "vxlpWidget; .w create polygon [vxlpGrid 12] -colors {red {0 1 0} #0000ff}"
     " -color orange; .w create polygon {-1 -1 0.2 1 -1 0.2 0 1 0.2} -colors {yellow cyan}",
     nullptr},
    {"per-corner colours lit flat, one light",
     "vxlpWidget; .w create polygon [vxlpGrid 12] -colors {red green blue white};"
     " .w create light {1 1 3}",
     nullptr},
    {"per-corner colours lit smooth, several lights, specular and textured",
     "vxlpWidget; catch {image delete vxlpTex}; image create photo vxlpTex -width 8"
     " -height 8; vxlpTex put {{white yellow} {cyan white}} -to 0 0 8 8;"
     " .w create polygon [vxlpGrid 10] -smooth 1 -specular {1 1 1 1} -shininess 20"
     " -colors {{1 0.2 0.2} {0.2 1 0.2} {0.2 0.2 1} orange magenta};"
     " .w create polygon [vxlpGrid 3 -0.4 -0.4 0.8] -teximage vxlpTex -colors {red blue}"
     " -smooth 1; .w create light {2 0 2} -diffuse {1 0.5 0.5 1};"
     " .w create light {-2 0 2} -horizon 1; .w create light {0 2 1} -diffuse {0.5 0.5 1 1}",
     nullptr},
    {"lines and points with per-vertex colours, square and round",
     "vxlpWidget; vxlpTriangles 40 20; .w create line {-1 -1 0 1 1 0 1 -1 0.3}"
     " {0 -1 0 0 1 0.5 -1 0.5 0} -colors {red yellow blue} -width 2;"
     " .w create line {-1 0.8 0 1 0.8 0} -colors {cyan magenta} -width 2 -tags l2;"
     " .w create point {0.5 0.5 0 -0.5 0.3 0 0.1 0.1 0.1 -0.7 -0.6 0} -width 4"
     " -colors {green white}; .w create point {0.6 -0.4 0 -0.6 0.6 0} -width 6"
     " -colors {red blue} -round 1 -tags dots; .w create light {0 0 3}",
     ".w itemconfigure l2 -colors {}; .w itemconfigure dots -colors {white red}"},
    {"coloured items in runs beside uncoloured ones of the same colour",
     "vxlpWidget; set ids [vxlpTriangles 120 1000]; foreach i [lrange $ids 20 59] {"
     " .w itemconfigure $i -colors red }; foreach i [lrange $ids 80 99] {"
     " .w itemconfigure $i -colors {red red green} }; .w itemconfigure [lindex $ids 70]"
     " -colors {red}; .w create line {-1 -1 0 1 1 0} -color red -width 3;"
     " .w create line {-1 1 0 1 -1 0} -colors red -width 3;"
     " .w create line {0 -1 0 0 1 0} -color red -width 3",
     nullptr},
    {"per-corner colours changed by itemconfigure between redraws",
     "vxlpWidget; set ids [vxlpTriangles 200 200 -colors {red green blue}]",
     ".w itemconfigure [lindex $ids 30] -colors {yellow}; .w itemconfigure [lindex $ids 31]"
     " -colors {}; .w itemconfigure [lindex $ids 150] -colors {white black red green};"
     " .w create light {0 1 3}"},
    {"coords of coloured items between redraws",
     "vxlpWidget; set ids [vxlpTriangles 200 200 -colors {red green blue} -smooth 1];"
     " .w create light {0 0 4}; .w create line {-1 -1 0 1 1 0} -colors {red blue} -tags l",
     ".w coords [lindex $ids 20] {-0.5 -0.5 0.5 0.5 -0.5 0.5 0 0.6 0};"
     " .w coords l {-1 1 0 1 -1 0.5}"},
    {"translucent per-corner colours, then opaque once alpha is off",
     "vxlpWidget; .w configure -enablealpha 1; .w create polygon [vxlpGrid 6]"
     " -colors {red {0 1 0 0.5}}; .w create polygon [vxlpGrid 6 -0.5 -0.5 1.2]"
     " -colors {blue yellow}; vxlpTriangles 60 10 -colors {{1 1 1 0.4}}",
     ".w configure -enablealpha 0"},
    {"a fractional colour first in a run of colours, and alone",
     "vxlpWidget; .w create polygon {-1 -1 0 1 -1 0 0 1 0} -color {0.3 0.6 0.9};"
     " vxlpColourful 100 -color",
     ".w delete all; .w create polygon {-1 -1 0 1 -1 0 0 1 0} -color {0.3 0.6 0.9}"},
    {"a line and points of fractional colours, alone and together",
     "vxlpWidget; .w create line {-1 1 0 1 -1 0} -color {0.3 0.6 0.9}",
     ".w create point {0 0 0.3} -color {0.1 0.7 0.33} -width 3; .w create point {0.2 0 0.3}"
     " -color orange -width 3"},
    {"one-triangle items each its own colour, names and fractions, unlit",
     "vxlpWidget; vxlpColourful 300 -color; .w create line {-1 -1 0 1 1 0} -color red"
     " -width 2; .w create line {-1 1 0 1 -1 0} -color {0.3 0.6 0.9} -width 2;"
     " .w create point {0 0 0.3} -color {0.1 0.7 0.33} -width 3; .w create point"
     " {0.2 0 0.3} -color orange -width 3; vxlpColourful 40 -color -colors {red blue}",
     ".w itemconfigure 7 -color {0.25 0.5 0.75}; .w itemconfigure 300 -color cyan"},
    {"one-triangle items each its own diffuse, lit",
     "vxlpWidget; .w create light {0.5 0.5 3}; vxlpColourful 300 -diffuse -smooth 1",
     ".w itemconfigure 50 -diffuse {0.123 0.456 0.789 1}"},
    {"one-triangle items each its own ambient, lit",
     "vxlpWidget; .w create light {0.5 0.5 3} -ambient {0.4 0.4 0.4 1}; .w create light"
     " {-1 0 2} -horizon 1; vxlpColourful 300 -ambient -diffuse {0.3 0.3 0.3 1}",
     nullptr},
    {"lit items whose ambient and diffuse differ per item, equal or apart",
     "vxlpWidget; .w create light {0.5 0.5 3} -ambient {0.3 0.3 0.3 1}; set k 0;"
     " foreach id [vxlpColourful 200 -diffuse] { set c [.w itemcget $id -diffuse];"
     " if {$k % 3 == 0} { .w itemconfigure $id -ambient $c } elseif {$k % 3 == 1} {"
     " .w itemconfigure $id -ambient [list 0.1 [expr {$k / 200.0}] 0.2 1] }; incr k }",
     nullptr},
    {"lit items of their own colours with specular and shininess differing in between",
     "vxlpWidget; .w create light {0.5 0.5 3}; set k 0; foreach id [vxlpColourful 300"
     " -diffuse -smooth 1] { if {$k % 40 >= 30} { .w itemconfigure $id -specular"
     " {1 1 1 1} -shininess [expr {10 + $k % 3}] } elseif {$k % 40 >= 20} {"
     " .w itemconfigure $id -specular {0.5 0.5 0.5 1} -shininess 5 }; incr k }",
     nullptr},
    {"lit and unlit colours of a textured run and of flat items after coloured ones",
     "vxlpWidget; catch {image delete vxlpTex}; image create photo vxlpTex -width 8"
     " -height 8; vxlpTex put {{white yellow} {cyan white}} -to 0 0 8 8;"
     " vxlpColourful 100 -color -teximage vxlpTex; vxlpColourful 60 -diffuse"
     " -colors {red green}; vxlpColourful 100 -diffuse",
     ".w create light {0 1 3}"},
    {"labels of several fonts, anchors and colours",
     "vxlpWidget; vxlpTriangles 100 50; set k 0; foreach font {Helvetica {Courier 14 bold}"
     " {Times 9 italic}} { foreach anchor {n ne e se s sw w nw center} {"
     " .w create text [list [expr {20 + ($k % 5) * 45}] [expr {15 + ($k / 5) * 30}]]"
     " -text Ag$k -font $font -anchor $anchor -color [lindex {white yellow {0 1 0.5}"
     " {1 0.2 0.2}} [expr {$k % 4}]]; incr k } }",
     ".w itemconfigure all -color cyan; .w create text {100 100} -text late -layer 0"},
    {"labels at fractional positions and clipped at every edge",
     "vxlpWidget; set k 0; foreach {x y} {-7.5 50 -0.3 80 233.5 60 239.7 100 120 -3.25"
     " 60 178.5 120 183.75 -4.5 -4.5 236.25 176.5 100.5 90.5 37.25 61.75 240 20 -30 90"
     " 120 -30 120 200} { .w create text [list $x $y] -text Wg$k -anchor [lindex {center"
     " nw se w e n s} [expr {$k % 7}]]; incr k }",
     ".w configure -width 200 -height 160"},
    {"translucent labels blended over each other and the scene",
     "vxlpWidget; .w configure -enablealpha 1; vxlpTriangles 200 20; foreach {x y a} {60"
     " 60 1.0 64 63 0.5 70 66 0.25 150 100 0.8 152 101 0.33 100 140 0.6} { .w create text"
     " [list $x $y] -text MMMM -font {Helvetica 16 bold} -color [list 1 0.5 0.2 $a] }",
     ".w configure -enablealpha 0"},
    {"labels among other overlay items by layer",
     "vxlpWidget; foreach {i layer} {0 1 1 3 2 2 3 0.5 4 2} { set x [expr {30 + $i * 35}]"
     " ; .w create text [list $x 50] -text L$i -layer $layer -font {Helvetica 14};"
     " .w create 2dpolygon [list [expr {$x - 10}] 45 [expr {$x + 20}] 45 [expr {$x + 20}]"
     " 60 [expr {$x - 10}] 60] -color {0.2 0.4 1} -layer [expr {3 - $layer}];"
     " .w create 2dline [list [expr {$x - 5}] 40 [expr {$x + 5}] 70] -color red"
     " -layer $layer }",
     ".w itemconfigure all -layer 1"},
    {"many labels in one run",
     "vxlpWidget; for {set i 0} {$i < 300} {incr i} { .w create text"
     " [list [expr {5 + ($i % 15) * 16}] [expr {5 + ($i / 15) * 9}]] -text $i -anchor nw"
     " -font {Helvetica 7} -color [lindex {white orange} [expr {$i % 2}]] }",
     ".w itemconfigure 5 -text changed; .w delete 9"},
    {"more labels than the atlas holds at first, and one wider than it",
     "vxlpWidget; for {set i 0} {$i < 160} {incr i} { .w create text [list [expr {($i % 4)"
     " * 60}] [expr {($i / 4) * 5}]] -text [string repeat W$i 6] -anchor nw"
     " -font {Helvetica 24} }; .w create text {0 170} -anchor w -font {Helvetica 30}"
     " -text [string repeat Wide 40] -color red",
     ".w itemconfigure all -font {Helvetica 20}"},
    {"many line and point items, wide, lit and translucent among them",
     "vxlpWidget; .w create light {0 0 3}; for {set i 0} {$i < 300} {incr i} {"
     " set x [expr {-1.0 + ($i % 20) * 0.1}]; set y [expr {-1.0 + ($i / 20) * 0.13}];"
     " .w create line [list $x $y 0 [expr {$x + 0.08}] [expr {$y + 0.05}] 0.1"
     " [expr {$x + 0.02}] [expr {$y + 0.1}] 0] [list $x $y 0.2 $x [expr {$y + 0.1}] 0.2]"
     " -width [expr {1 + ($i / 100)}] -color [lindex {white yellow {1 0 0 0.5}}"
     " [expr {($i / 7) % 3}]]; .w create point [list [expr {$x + 0.05}] $y 0.05]"
     " -width [expr {1 + ($i / 150) * 3}] -color [lindex {cyan green} [expr {($i / 30) % 2}]]"
     "}; vxlpTriangles 50 25",
     ".w itemconfigure 10 -color red; .w transform 20 {move 0 0.05 0}; .w delete 30"},
    {"labels too large for whole bitmaps, drawn by the part the window shows",
     "vxlpWidget; .w create text {-500 60} -anchor w -font {Helvetica 40}"
     " -text [string repeat {Wide label } 400] -color orange; .w create text {120 140}"
     " -font {Helvetica 12} -text [string repeat x 2000] -color white",
     ".w coords 0 {-731.5 70}; .w configure -width 200 -height 170"},
    {"labels far outside the window",
     "vxlpWidget; foreach {x y} {-1e30 50 1e30 50 50 -1e30 50 1e30 -3e9 -3e9 40000 90} {"
     " .w create text [list $x $y] -text far -anchor nw }; .w create text {120 90} -text near",
     nullptr},
    {"multi-line texts, each justification and anchor",
     "vxlpWidget; vxlpTriangles 60 20; set k 0; foreach justify {left center right} {"
     " foreach anchor {nw center se} { .w create text [list [expr {40 + ($k % 3) * 80}]"
     " [expr {30 + ($k / 3) * 55}]] -text \"Ag$k\\na longer line\\n\\nxy\" -justify $justify"
     " -anchor $anchor -font {Helvetica 9} -color [lindex {white yellow cyan}"
     " [expr {$k % 3}]] -tags txt; incr k } }; .w create text {236 90} -anchor e"
     " -justify right -text \"clipped\\nat the\\nedge\\n\"",
     ".w itemconfigure txt -justify center;"
     " .w itemconfigure 60 -text \"one\\nline more\\nthan\\nbefore\""},
    {"multi-line texts too large for whole bitmaps",
     "vxlpWidget; .w create text {-300 20} -anchor nw -justify right -font {Helvetica 30}"
     " -text [string repeat \"[string repeat {Wide } 60]\\n\" 9] -color orange",
     ".w coords 0 {-411.5 -7}; .w itemconfigure 0 -justify center"},
    {"labels at 3-D points, with and without offsets, occluded and clipped at the edges",
     "vxlpWidget; .w create polygon [vxlpGrid 6] -color {0.4 0.4 0.4}; set k 0;"
     " foreach {x y z} {0 0 0.5 0 0 -0.5 -1.2 0 0 1.25 0.1 0 0 0.95 0 0 -0.95 0 -1.1 -0.8 0"
     " 1.1 0.8 0 0.5 0.5 -2 -0.3 0.2 0.9} { .w create label [list $x $y $z] -text Lg$k"
     " -anchor [lindex {center nw se w e n s sw ne} [expr {$k % 9}]]"
     " -offset [lindex {{0 0} {6 -4} {-30 0} {0 25} {-9.5 3}} [expr {$k % 5}]]"
     " -occlude [expr {$k % 2}] -color [lindex {white yellow {1 0.3 0.3}} [expr {$k % 3}]];"
     " incr k }; .w create label {0.2 -0.2 0} -text \"two\\nlines\" -justify right -offset {0 -8}",
     ".w transform -camera {} {orbitleft 25}; .w itemconfigure 3 -offset {-200 -150}"},
    {"labels and 2dtext items interleaved by layer with other overlay items",
     "vxlpWidget; vxlpTriangles 100 25; foreach {i layer} {0 1 1 2 2 1 3 0.5} {"
     " set x [expr {-0.8 + $i * 0.5}]; .w create label [list $x 0 0] -text L$i -layer $layer"
     " -tags ov; .w create text [list [expr {30 + $i * 50}] 150] -text T$i -layer $layer"
     " -tags ov; .w create 2dpolygon [list [expr {25 + $i * 50}] 140 [expr {55 + $i * 50}] 140"
     " [expr {55 + $i * 50}] 160] -color {0.2 0.4 1} -layer 1.5 -tags ov };"
     " .w create label {0 0 -9} -text unseen -layer 1.2; .w create 2dpolygon"
     " {20 145 60 145 60 155 20 155} -color {0.9 0.9 0.2} -layer 1.3",
     ".w itemconfigure ov -layer 1"},
    {"lit faces that start with repeated corners, flat, smooth and translucent",
     "vxlpWidget; .w configure -enablealpha 1; .w create light {1 1 3};"
     " .w create polygon {-1 -1 0 -1 -1 0 0 -1 0.2 0 0 0 -1 0 0}"
     " {0 0 0 0 0 0 0 0 0 1 0 0 1 1 0.3} -diffuse {0.9 0.6 0.3 1};"
     " .w create polygon {0 -1 0.5 0 -1 0.5 1 -1 0.2 1 0 0} {-1 0 0.4 -1 0 0.4 0 1 0 -1 1 0}"
     " -smooth 1; .w create polygon {-0.5 -0.5 0.6 -0.5 -0.5 0.6 0.5 -0.5 0.6 0.5 0.5 0.6}"
     " -diffuse {0 1 0 0.5} -ambient {0 0.2 0 0.5}",
     ".w configure -enablealpha 0"},
    {"outlined meshes, quads, pentagons and a degenerate face",
     "vxlpWidget; .w create polygon [vxlpGrid 12] -style outline -color {0.8 0.5 0.2};"
     " .w create polygon [vxlpGrid 7 -0.6 -0.6 1.1] -style outline -color cyan;"
     " .w create polygon {-1 -1 0 0 -1 0 0.3 0 0.2 -0.2 0.4 0.1 -1.1 0 0}"
     " {0 0 0 1 0 0 1 1 0.5 0 1 0} {0.2 -0.5 0 0.4 -0.5 0 0.6 -0.5 0} -style outline",
     ".w transform -camera {} {orbitleft 20}"},
    {"outlined items each their own colour, names and fractions",
     "vxlpWidget; vxlpColourful 300 -color -style outline",
     ".w itemconfigure 7 -color {0.25 0.5 0.75}; .w itemconfigure 200 -color cyan"},
    {"outlines in a lit widget, among lit solid faces",
     "vxlpWidget; .w create light {1 1 3}; .w create polygon [vxlpGrid 10] -smooth 1;"
     " .w create polygon [vxlpGrid 10 -0.8 -0.8 1.6] -style outline -color yellow"
     " -diffuse {1 0 0 1}; vxlpTriangles 40 10 -style outline -smooth 1",
     ".w delete 0"},
    {"outlines with per-corner colours, fewer colours than corners",
     "vxlpWidget; .w create polygon [vxlpGrid 12] -style outline -colors {red {0 1 0} #0000ff};"
     " .w create polygon {-1 -1 0.2 1 -1 0.2 0 1 0.2} -style outline -colors {yellow cyan};"
     " .w create light {0 0 3}",
     ".w itemconfigure 1 -colors {}"},
    {"outlines after wide lines and points",
     "vxlpWidget; .w create line {-1 -1 0 1 1 0} -color red -width 5;"
     " .w create polygon [vxlpGrid 6] -style outline; .w create point {0 0 0.2} -width 7;"
     " vxlpTriangles 40 10 -style outline; .w create line {-1 1 0 1 -1 0} -width 3",
     nullptr},
    {"solid and outlined items interleaved",
     "vxlpWidget; set k 0; foreach id [vxlpTriangles 300 7] { if {$k % 5 < 2} {"
     " .w itemconfigure $id -style outline }; incr k }; .w create polygon [vxlpGrid 5]"
     " -style outline -color white",
     ".w itemconfigure 10 -style outline; .w itemconfigure 0 -style solid;"
     " .w create light {0 1 3}"},
    {"textured outlines",
     "vxlpWidget; catch {image delete vxlpTex}; image create photo vxlpTex -width 8"
     " -height 8; vxlpTex put {{red blue} {green yellow}} -to 0 0 8 8;"
     " .w create polygon [vxlpGrid 6] -style outline -teximage vxlpTex"
     " -texcoords {0 0 1 0 1 1}; vxlpTriangles 30 10 -style outline",
     nullptr},
    {"translucent outlines on the straightforward path, opaque ones buffered",
     "vxlpWidget; .w configure -enablealpha 1; .w create polygon [vxlpGrid 6] -color red;"
     " .w create polygon [vxlpGrid 8 -0.8 -0.8 1.6] -style outline -color {0 1 0 0.5};"
     " .w create polygon [vxlpGrid 5 -0.5 -0.5 1.0] -style outline -colors {blue {1 1 0 0.4}};"
     " vxlpTriangles 60 10 -style outline",
     ".w configure -enablealpha 0"},
    {"translucent meshes whose faces interleave in depth, unlit",
     "vxlpWidget; .w configure -enablealpha 1; .w create polygon [vxlpGrid 10]"
     " -color {1 0.5 0 0.5}; .w create polygon [vxlpGrid 9 -0.9 -0.9 1.8] -color {0 0.5 1 0.4};"
     " .w create line {-1 -1 0.2 1 1 0.2} -color {1 1 1 0.5} -width 3; vxlpTriangles 40 10"
     " -color {0 1 0 0.6}",
     ".w transform -camera {} {orbitleft 30}"},
    {"one translucent item whose faces cover each other, among other translucent items",
     "vxlpWidget; .w configure -enablealpha 1; .w create polygon [concat [vxlpGrid 8]"
     " [vxlpGrid 8 -0.7 -0.8 1.5] [list {-1 -1 0.5 1 -1 0.5 1 1 -0.4}]] -colors {{1 0 0 0.5}"
     " {0 1 0 0.4} {0 0 1 0.6} {1 1 0 0.3}} -tags a; vxlpTriangles 40 10 -color {0 1 1 0.5};"
     " .w create polygon [vxlpGrid 5 -0.4 -0.4 0.8] -color {1 1 1 0.5}",
     ".w transform -camera {} {orbitup 50}; .w itemconfigure a -colors {}"
     " -color {1 0.5 0 0.45}"},
    {"one translucent item whose faces cover each other, turned with the camera still",
     "vxlpWidget; .w configure -enablealpha 1; .w create polygon [concat [vxlpGrid 8]"
     " [vxlpGrid 8 -0.7 -0.8 1.5]] -colors {{1 0 0 0.5} {0 1 0 0.4} {0 0 1 0.6}} -tags a",
     ".w transform a {rotate 70 1 0.3 0}"},
    {"translucent meshes lit, flat and smooth, with specular, and textured",
     "vxlpWidget; .w configure -enablealpha 1; catch {image delete vxlpTex}; image create"
     " photo vxlpTex -width 8 -height 8; vxlpTex put {{white yellow} {cyan white}} -to 0 0 8 8;"
     " .w create light {1 1 3}; .w create polygon [vxlpGrid 10] -smooth 1"
     " -diffuse {0.9 0.6 0.3 0.5} -specular {1 1 1 1} -shininess 20 -tags a;"
     " .w create polygon [vxlpGrid 8 -0.7 -0.7 1.4] -ambient {0 0.3 0 0.6}"
     " -diffuse {0.2 0.8 0.2 0.6}; .w create polygon [vxlpGrid 4 -0.5 -0.5 1]"
     " -teximage vxlpTex -diffuse {1 1 1 0.5}",
     ".w coords a [vxlpGrid 10 -1.1 -1.0 2.1]; .w transform -camera {} {orbitup 20}"},
    {"translucent per-corner colours, unlit and lit, changed between redraws",
     "vxlpWidget; .w configure -enablealpha 1; .w create polygon [vxlpGrid 10]"
     " -colors {{1 0 0 0.5} {0 1 0 0.7} blue} -tags a; .w create polygon"
     " [vxlpGrid 7 -0.6 -0.6 1.2] -colors {{1 1 0 0.3}} -smooth 1",
     ".w itemconfigure a -colors {{0 1 1 0.4}}; .w create light {0 1 3}"},
    {"grids of more faces and edges than one part of a draw, solid lit and outlined",
     "vxlpWidget; .w create light {0 1 3}; .w create polygon [vxlpGrid 95] -smooth 1"
     " -color {0.8 0.5 0.2}; .w create polygon [vxlpGrid 95 -0.6 -0.6 1.2] -style outline"
     " -color cyan",
     nullptr},
    {"pixmap mode 3d", "vxlpWidget 3d; vxlpTriangles 200 40; .w create text {50 40} -text pix",
     nullptr},
    {"pixmap mode all",
     "vxlpWidget all; vxlpTriangles 200 40 -smooth 1; .w create light {0 0 3};"
     " .w create text {50 40} -text pix; .w create label {0 0 0} -text lab -occlude 1",
     nullptr},
};

// Runs the whole table through expectSame. The change scripts have no update of their own; the
// redraw they cause comes with the update at the head of picture, on the fast path first. The
// case's name goes into the failure message, with a suffix that tells the second comparison from
// the first.
TEST_F(DrawPathsTest, ScenesDrawTheSamePicturesAndHitsBothWays) {
  for (const SceneCase &c : aSceneCase) {
    run(c.zScene);
    expectSame(c.zName);
    if (c.zChange != nullptr) {
      run(c.zChange);
      expectSame((std::string(c.zName) + ", after the change").c_str());
    }
  }
}

/* Scenes drawn off-screen by sized snapshots, and by a snapshot of the widget while its
 * window is not mapped: the same pictures both ways, of the size asked for, and with the
 * buffers and atlas places that the window's redraws made (they belong to the one context
 * that draws both); no snapshot leaves a GL object behind. */
TEST_F(DrawPathsTest, OffscreenSnapshotsDrawTheSamePicturesBothWays) {
  // One row of the snapshot cases. A null zScene keeps the widget of the row before, so the second
  // and third rows draw the first row's scene at 150 by 210 and at the window's own 240 by 180.
  // The empty zSize in the last row asks for the widget's own size while its window is unmapped.
  struct {
    const char *zScene;
    const char *zSize;
    int width, height;
  } aCase[] = {
      {"vxlpWidget; vxlpTriangles 200 40; .w create line {-1 -1 0 1 1 0} -width 2;"
       " .w create text {230 170} -anchor se -text \"sized\\nsnapshot\" -justify right;"
       " .w create label {0.5 0.5 0} -text label -anchor sw -offset {3 -3} -occlude 1;"
       " .w create label {-0.9 -0.9 0} -text low -anchor ne",
       "-width 480 -height 360", 480, 360},
      {nullptr, "-width 150 -height 210", 150, 210},
      {nullptr, "-width 240 -height 180", 240, 180},
      {"vxlpWidget; .w configure -enablealpha 1; vxlpTriangles 100 10;"
       " .w create text {-500 60} -anchor w -font {Helvetica 40}"
       " -text [string repeat {Wide label } 400] -color {1 0.5 0 0.6};"
       " .w create label {0 0 0} -text [string repeat {Long } 3000] -anchor w",
       "-width 300 -height 100", 300, 100},
      {"vxlpWidget all; vxlpTriangles 100 30; .w create text {20 20} -anchor nw -text pix;"
       " .w create label {0 0 0} -text lab",
       "-width 320 -height 240", 320, 240},
      {"vxlpWidget; vxlpTriangles 100 30; .w create text {20 20} -anchor nw -text \"un\\nmapped\";"
       " .w create label {0.2 0.1 0} -text lab -occlude 1; update; pack forget .w; update",
       "", 240, 180},
  };
  for (auto &c : aCase) {
    if (c.zScene != nullptr) run(c.zScene);
    // Serves the redraws still pending before the counters are read; runs built by them would
    // otherwise be counted against the snapshots.
    run("update");
    Tcl_CmdInfo info;
    ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
    VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
    // Runs built and GL objects alive before the snapshots. Both must read the same at the end of
    // the pass, although pictures of other sizes are drawn in between.
    int nRun = pCanvas->nRunBuilt, nGl = VxlResCount(RES_GLOBJECT);
    int width = pCanvas->options.width, height = pCanvas->options.height;
    std::string what = std::string(c.zSize) + (c.zScene ? c.zScene : " (the scene before)");
    expectSame(what.c_str(), c.zSize);
    /* Drawn again, after the first snapshots' caches (and in the pixmap modes their atlas,
     * which goes with each snapshot): still the same picture. */
    std::vector<unsigned char> aAgain = picture(0, c.zSize);
    // Shows that the snapshot has the pixels asked for: 480 by 360 at four bytes each is 691200.
    // Without this check two pictures of the same wrong size would still compare equal.
    EXPECT_EQ(aAgain.size(), 4u * c.width * c.height) << what;
    EXPECT_TRUE(aAgain == picture(1, c.zSize)) << what << ", drawn again";
    // Equal counts mean that the snapshots drew from the runs the window's redraws had made. A
    // buffer rebuilt for another size would raise nRunBuilt even if the picture were right.
    EXPECT_EQ(pCanvas->nRunBuilt, nRun) << what;
    EXPECT_EQ(VxlResCount(RES_GLOBJECT), nGl) << what;
    EXPECT_EQ(pCanvas->options.width, width) << what;
    EXPECT_EQ(pCanvas->options.height, height) << what;
  }
}

/* Texts and labels hold atlas places and bitmaps; the atlas's texture and the buffers go
 * with the widget, and every count of voxlane_alloc comes back, also after off-screen
 * snapshots and with texts deleted, rebuilt and too large for the atlas. */
TEST_F(DrawPathsTest, TextsAndLabelsGiveBackEveryResource) {
  run("update");
  int aStart[RES_COUNT];
  // One base count for each kind of resource, indexed from 0 up to RES_COUNT. The final check
  // compares with this base and not with zero, so whatever is held before the widget exists does
  // not matter.
  for (int i = 0; i < RES_COUNT; i++) aStart[i] = VxlResCount(i);
  // Odd i make occluding labels and even i texts, 60 of either, tagged t0 to t119 so that they can
  // be deleted singly, and all tagged txt so that they can be changed together. Item t0 then gets
  // a text of 1600 characters, 400 times Wide, in place of its two short lines.
  run("vxlpWidget; vxlpTriangles 50 10; for {set i 0} {$i < 120} {incr i} {"
      " if {$i % 2} { set id [.w create label [list [expr {$i / 60.0 - 1}] 0 0] -occlude 1]"
      " } else { set id [.w create text [list [expr {$i * 2}] [expr {$i * 1.5}]]] };"
      " .w itemconfigure $id -text \"T$i\\nx\" -tags [list t$i txt] };"
      " .w itemconfigure t0 -text [string repeat Wide 400]; update");
  // Shows that the widget does hold GL objects at this point; without them the comparison at the
  // end would prove nothing about them.
  EXPECT_GT(VxlResCount(RES_GLOBJECT), aStart[RES_GLOBJECT]);
  // Takes the resources through several changes: an off-screen snapshot of another size, the
  // deletion of 40 of the 120 items (t0, t3 and so on, the long text among them), a new font for
  // the remaining 80, and a snapshot while the window is unmapped.
  run("image create photo vxlpPhoto; ::voxlane::snapshot .w vxlpPhoto -width 500 -height 90;"
      " image delete vxlpPhoto; for {set i 0} {$i < 120} {incr i 3} { .w delete t$i };"
      " .w itemconfigure txt -font {Helvetica 16}; update; pack forget .w; update;"
      " image create photo vxlpPhoto; ::voxlane::snapshot .w vxlpPhoto; image delete vxlpPhoto");
  // The update gives work that was put off until idle time a chance to run, so that the counts
  // below are final.
  run("destroy .w; update");
  for (int i = 0; i < RES_COUNT; i++) EXPECT_EQ(VxlResCount(i), aStart[i]) << "kind " << i;
}

} /* namespace */

namespace {

/* The warm-up of a new context leaves no pixel, no hit and no changed GL state behind. */
TEST_F(DrawPathsTest, TheWarmUpDrawsNothingHitsNothingAndKeepsTheState) {
  run("vxlpWidget");
  Tcl_CmdInfo info;
  ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  ASSERT_NE(pCanvas->context, nullptr);
  /* Whatever the first frame shows is the background: 0.1 0.15 0.2. */
  std::vector<unsigned char> a = picture(0);
  ASSERT_FALSE(a.empty());
  // An empty scene has to show one colour; a second one would be a trace of the warm-up.
  EXPECT_EQ(colours(a), 1);
  // The background of vxlpWidget is {0.1 0.15 0.2}; scaled to bytes that is 25.5, 38.25 and 51,
  // hence 26, 38 and 51 after rounding. Changing the helper's background means changing these
  // numbers.
  EXPECT_EQ(int(a[0]), 26);
  EXPECT_EQ(int(a[1]), 38);
  EXPECT_EQ(int(a[2]), 51);
  std::string result;
  // One empty list for each of the four picks in hits, the first of which covers the whole window:
  // no item was found.
  EXPECT_EQ(hits(0), "{} {} {} {}");
  /* Run the warm-up once more on the drawn widget: nothing that GL keeps has moved. */
  ASSERT_TRUE(VxlpMakeCurrent(pCanvas->context));
  struct {
    GLenum eWhat;
    GLint iValue;
  } aState[] = {{GL_BLEND, 0},           {GL_LIGHTING, 0},           {GL_TEXTURE_2D, 0},
                {GL_DEPTH_WRITEMASK, 1}, {GL_TEXTURE_BINDING_2D, 0}, {GL_ARRAY_BUFFER_BINDING, 0},
                {GL_VERTEX_ARRAY, 0},    {GL_NORMAL_ARRAY, 0},       {GL_RENDER_MODE, GL_RENDER}};
  // Nine is the number of entries in aState. The array and both loops over it use this count, so a
  // state added to the list needs all three changed.
  GLint aBefore[9];
  for (int i = 0; i < 9; i++) glGetIntegerv(aState[i].eWhat, &aBefore[i]);
  int nGl = VxlResCount(RES_GLOBJECT);
  /* What the frame buffer holds is what it held before. */
  int w = Tk_Width(pCanvas->tkwin), h = Tk_Height(pCanvas->tkwin);
  // Room for four bytes a pixel. Rows of RGBA bytes are multiples of four long, so GL's default
  // pack alignment of 4 adds no padding and 4 * w * h is the exact size; a format of three bytes a
  // pixel would need more room a row at some widths.
  std::vector<unsigned char> aBack(4 * w * h), aBackAfter(4 * w * h);
  // A colour that the widget's own background does not have, so what is read back is known to come
  // from this clear. Depth is cleared as well, which keeps depth values of the last frame from
  // hiding a stray pixel of the warm-up.
  glClearColor(0.5f, 0.25f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, aBack.data());
  VxlGeomWarmUp(pCanvas);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, aBackAfter.data());
  EXPECT_TRUE(aBack == aBackAfter);
  for (int i = 0; i < 9; i++) {
    GLint iNow;
    glGetIntegerv(aState[i].eWhat, &iNow);
    EXPECT_EQ(iNow, aBefore[i]) << "state " << i;
  }
  // Objects the warm-up may create for its drawing have to be deleted again by it; a net change of
  // zero is what counts.
  EXPECT_EQ(VxlResCount(RES_GLOBJECT), nGl);
  // glGetError also reports an error raised earlier in this context and not fetched since, so this
  // covers the test's own GL calls as well as the warm-up.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Draws the widget anew after the clear. Equality with the first picture shows that the warm-up
  // left nothing behind that a later redraw would show.
  std::vector<unsigned char> b = picture(0);
  EXPECT_EQ(a, b);
}

} /* namespace */

namespace {

/* Buffers are built once and reused by every redraw until one of their items changes. */
TEST_F(DrawPathsTest, RedrawsReuseTheBuffersUntilAnItemChanges) {
  // All 200 triangles are red because the colour changes every k = 200 items, and the closing
  // update builds their buffers before the first count is read.
  run("vxlpWidget; set ids [vxlpTriangles 200 200]; update");
  Tcl_CmdInfo info;
  ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  /* Each step, then a redraw: how many buffers it built. */
  struct {
    const char *zStep;
    // A range, as some steps may split the run of 200. After item 7 has moved, one to three
    // rebuilt runs are accepted, which allows for the items before it, the item itself and those
    // after it. Where both ends are 0, the step must not build a buffer at all.
    int nMin, nMax;
  } aStep[] = {
      {"", 0, 0},
      {".w configure -background red", 0, 0},
      {".w transform -camera {} {orbitleft 10}", 0, 0},
      {".w find viewport(0,0,240,180)", 0, 0},
      /* Colours do not split runs: the one run of all 200 items is built again. */
      {".w itemconfigure [lindex $ids 50] -color green", 1, 1},
      {".w configure -background blue", 0, 0},
      {".w transform [lindex $ids 7] {move 0 0.1 0}", 1, 3},
      {".w create light {0 0 3}", 1, 4},
      {".w configure -background black", 0, 0},
  };
  for (auto &c : aStep) {
    // nRunBuilt counts up from redraw to redraw, so the difference belongs to this step alone.
    // Step and update go in one script, and the redraw is over when the counter is read again. The
    // empty first step shows that the setup left nothing to build.
    int nBefore = pCanvas->nRunBuilt;
    run((std::string(c.zStep) + "; update").c_str());
    int nBuilt = pCanvas->nRunBuilt - nBefore;
    EXPECT_GE(nBuilt, c.nMin) << c.zStep;
    EXPECT_LE(nBuilt, c.nMax) << c.zStep;
  }
  /* Items that are hidden keep no buffer alive: once every other item is hidden, the
   * visible ones, all of one colour now, are one run with one buffer. */
  run("foreach i $ids { .w itemconfigure $i -color white }; update");
  int nGl = VxlResCount(RES_GLOBJECT);
  // Hides items 0 to 99 and leaves 100 to 199, which stay neighbours and so one run. The same
  // number of GL objects as before means that the run's buffer was replaced and not added to;
  // showing the items again must end at that number too.
  run("foreach i [lrange $ids 0 99] { .w itemconfigure $i -hidden 1 }; update");
  EXPECT_EQ(VxlResCount(RES_GLOBJECT), nGl);
  run("foreach i $ids { .w itemconfigure $i -hidden 0 }; update");
  EXPECT_EQ(VxlResCount(RES_GLOBJECT), nGl);
}

} /* namespace */

namespace {

/* Items with per-vertex colours draw from buffers of their own, kept until one of them
 * changes; translucent colours and round dots draw the reference way and build none.
 * The buffers and every block go with the widget. */
TEST_F(DrawPathsTest, ColouredItemsDrawFromBuffersOfTheirOwn) {
  // Starts without a widget, so that the base counts hold nothing of one and the counts after the
  // final destroy can be compared with them.
  run("catch {destroy .w}; update");
  int aStart[RES_COUNT];
  for (int i = 0; i < RES_COUNT; i++) aStart[i] = VxlResCount(i);
  // Five items, of which four build a buffer at the first redraw: the coloured grid, the plain
  // faces, the line and the square points. The round dots build none, which makes the first step's
  // count 4 and not 5.
  run("vxlpWidget; .w create polygon [vxlpGrid 12] -colors {red green blue} -tags grid;"
      " .w create polygon [vxlpGrid 4] -color red -tags plain;"
      " .w create line {-1 -1 0 1 1 0} -colors {red blue} -tags l;"
      " .w create point {0 0 0 0.5 0.5 0} -colors {red blue} -width 3 -tags p;"
      " .w create point {0.2 0 0 0.5 0.2 0} -colors {red blue} -width 5 -round 1 -tags dots");
  Tcl_CmdInfo info;
  ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  /* Each step, then a redraw: how many buffers it built. */
  struct {
    const char *zStep;
    // The exact number, so a rebuild too many fails like one too few. The light step, for
    // instance, expects 2: the grid and the plain faces are built again, while the line and the
    // points keep their buffers.
    int nBuilt;
  } aStep[] = {
      {"", 4},
      {".w configure -background black", 0},
      {".w transform -camera {} {orbitleft 10}", 0},
      {".w itemconfigure grid -colors {yellow}", 1},
      /* Flat again, the grid shares one run with the red item after it, whose own run
       * is built again once the grid has its colours back. */
      {".w itemconfigure grid -colors {}", 1},
      {".w itemconfigure grid -colors {cyan {0 0 1}}", 2},
      {".w coords l {-1 1 0 1 -1 0}", 1},
      {".w itemconfigure p -colors {green}", 1},
      {".w itemconfigure dots -colors {green white}", 0},
      {".w create light {0 0 3}", 2},
      {".w configure -background blue", 0},
      /* Blending on rebuilds every run; the translucent grid builds one of its own, which
       * its sorted faces draw from. */
      {".w configure -enablealpha 1; .w itemconfigure grid -colors {{1 0 0 0.5}}", 4},
      {".w itemconfigure l -colors {{1 0 0 0.5} blue}", 0},
      {".w configure -background red", 0},
  };
  for (auto &c : aStep) {
    int nBefore = pCanvas->nRunBuilt;
    run((std::string(c.zStep) + "; update").c_str());
    EXPECT_EQ(pCanvas->nRunBuilt - nBefore, c.nBuilt) << c.zStep;
  }
  // The steps above check counts alone. This comparison would show a step that kept a buffer whose
  // contents no longer fit the items.
  expectSame("coloured items after the steps");
  run("destroy .w; update");
  for (int i = 0; i < RES_COUNT; i++) EXPECT_EQ(VxlResCount(i), aStart[i]) << "kind " << i;
}

} /* namespace */

namespace {

/* Opaque outlined faces draw from buffers of their own, as lines: a run of outlined items
 * ends at a solid one, lights (outlines are never lit) leave it as it is, and translucent
 * outlines draw the reference way and build none. */
TEST_F(DrawPathsTest, OutlinedFacesDrawFromBuffersOfTheirOwn) {
  // The order of creation decides the runs: s1 alone, o1 and o2 together as outlines, then s2
  // alone, which gives the 3 of the first step. The two outline colours share a run, so
  // recolouring o2 rebuilds 1.
  run("vxlpWidget; .w create polygon [vxlpGrid 6] -tags s1;"
      " .w create polygon [vxlpGrid 6] -style outline -tags o1;"
      " .w create polygon [vxlpGrid 4] -style outline -color red -tags o2;"
      " .w create polygon [vxlpGrid 3] -color blue -tags s2");
  Tcl_CmdInfo info;
  ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  /* Each step, then a redraw: how many buffers it built. */
  struct {
    const char *zStep;
    // Making o2 solid gives 2: the run of o1 alone and the run of o2 with s2. The light then
    // rebuilds the two solid runs, s1 and o2 with s2. Turning blending on rebuilds those two
    // again, while the now translucent o1 builds nothing until it is opaque once more, which
    // counts 1.
    int nBuilt;
  } aStep[] = {
      {"", 3},
      {".w configure -background black", 0},
      {".w transform -camera {} {orbitleft 10}", 0},
      {".w itemconfigure o2 -color green", 1},
      /* o1's run loses o2, which starts one with s2. */
      {".w itemconfigure o2 -style solid", 2},
      {".w create light {0 0 3}", 2},
      {".w configure -enablealpha 1; .w itemconfigure o1 -color {1 1 1 0.5}", 2},
      {".w itemconfigure o1 -color {1 1 1 1}", 1},
  };
  for (auto &c : aStep) {
    int nBefore = pCanvas->nRunBuilt;
    run((std::string(c.zStep) + "; update").c_str());
    EXPECT_EQ(pCanvas->nRunBuilt - nBefore, c.nBuilt) << c.zStep;
  }
  expectSame("outlined items after the steps");
}

} /* namespace */

namespace {

/* Items that differ only in the colours that travel with the vertices (unlit -color, lit
 * the ambient or the diffuse material, or both when equal in every item) are one run;
 * other differences of the lit material, the width of lines, texture and per-vertex
 * colours split them. Every scene draws the same picture both ways, and deleting items
 * leaves no GL object of theirs behind. */
TEST_F(DrawPathsTest, ColoursTravelInTheBuffersAndSplitNoRun) {
  // A piece of Tcl that replaces the word TRI in the scripts below. It works just where the script
  // has set x, as the foreach loops do. The three points, 0.2 wide and 0.3 high, make a triangle
  // for a polygon, a path for a line and three dots for a point item.
  const char *const zTri = "[list $x 0 0 [expr {$x + 0.2}] 0 0 $x 0.3 0]";
  struct {
    const char *zItems; /* made after the widget, with x the place of the item */
    // Both the runs built by the first redraw and the GL objects it adds, as a run has one buffer.
    // In the row with 120 items, specular differs for 40 to 59 and shininess for 80 to 99, so the
    // runs are 0 to 39, 40 to 59, 60 to 79, 80 to 99 and 100 to 119: five.
    int nRun;
  } aCase[] = {
      {"vxlpColourful 300 -color", 1},
      {".w create light {0 0 3}; vxlpColourful 300 -diffuse -smooth 1", 1},
      {".w create light {0 0 3}; vxlpColourful 300 -ambient", 1},
      {".w create light {0 0 3}; foreach id [vxlpColourful 300 -diffuse] {"
       " .w itemconfigure $id -ambient [.w itemcget $id -diffuse] }",
       1},
      /* The second item's diffuse differs from the first's, the third's ambient: the
       * diffuse is tracked and the third starts a run. */
      {".w create light {0 0 3}; foreach {x a d} {-1 {0.2 0.2 0.2 1} {0.5 0.5 0.5 1}"
       " -0.5 {0.2 0.2 0.2 1} {0.3 0.6 0.9 1} 0 {0.1 0.2 0.3 1} {0.5 0.5 0.5 1}} {"
       " .w create polygon TRI -ambient $a -diffuse $d }",
       2},
      /* Items 40 to 59 have another specular material, 80 to 99 another shininess. */
      {".w create light {0 0 3}; set ids [vxlpColourful 120 -diffuse]; foreach id"
       " [lrange $ids 40 59] { .w itemconfigure $id -specular {1 1 1 1} }; foreach id"
       " [lrange $ids 80 99] { .w itemconfigure $id -shininess 12 }",
       5},
      {"set ids [vxlpColourful 100 -color]; foreach id [lrange $ids 30 39] {"
       " .w itemconfigure $id -colors {red blue} }",
       3},
      {"foreach x {-1 -0.8 -0.6 -0.4 -0.2} { .w create line TRI -color [list 0.1 [expr {$x + 1}]"
       " 0.7] -width 2 }; .w create line {0 0 0 1 1 0} -color {0.1 0.9 0.7} -width 2;"
       " .w create line {0 0 0 1 1 0} -color {0.1 0.9 0.7} -width 3",
       2},
      {"foreach x {-1 -0.8 -0.6 -0.4 -0.2} { .w create point TRI -color [list $x 0.5 0.5]"
       " -width 3 }",
       1},
  };
  for (auto &c : aCase) {
    std::string items = c.zItems;
    // Searches from the start of the string until no TRI is left. The loop ends because the
    // replacement does not contain TRI itself; a zTri with that word in it would make it run for
    // ever.
    for (size_t i; (i = items.find("TRI")) != std::string::npos;) items.replace(i, 3, zTri);
    run("vxlpWidget; update");
    Tcl_CmdInfo info;
    ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
    VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
    // Read after the empty widget was drawn, so objects that a widget has without items are not
    // counted as theirs.
    int nGl = VxlResCount(RES_GLOBJECT);
    run(items.c_str());
    // Read between making the items and the update: creating items just asks for a redraw, so
    // their runs are built by the update and fall into the difference.
    int nBefore = pCanvas->nRunBuilt;
    run("update");
    EXPECT_EQ(pCanvas->nRunBuilt - nBefore, c.nRun) << c.zItems;
    EXPECT_EQ(VxlResCount(RES_GLOBJECT) - nGl, c.nRun) << c.zItems;
    expectSame(c.zItems);
    /* All but the last item gone: one buffer at most is left, for that item. */
    run("foreach id [lrange [.w find all] 0 end-1] { .w delete $id }; update");
    // The one item left needs no more than one buffer, so anything above the base plus 1 would
    // belong to an item that is gone.
    EXPECT_LE(VxlResCount(RES_GLOBJECT) - nGl, 1) << c.zItems;
  }
}

/* A lit face that starts with a repeated corner (a pole of a surface of revolution) is
 * drawn, on both paths, as the same face without the repetition; opaque faces come from
 * the buffers on the fast path, translucent ones are drawn one by one on both. */
TEST_F(DrawPathsTest, FacesStartingWithRepeatedCornersAreLitAsWithoutThemBothWays) {
  struct {
    // zRepeated and zPlain describe the same face, the first with its opening corner written two
    // or three times; zOptions applies to both. The repetition matters for lighting: two equal
    // corners have no edge between them, so a normal taken from the first three corners would come
    // out as zero.
    const char *zOptions;
    const char *zRepeated;
    const char *zPlain;
  } aCase[] = {
      {"", "{0 0.9 0.2 0 0.9 0.2 -0.9 -0.6 0 0.9 -0.6 0}", "{0 0.9 0.2 -0.9 -0.6 0 0.9 -0.6 0}"},
      {"-smooth 1", "{0 0.9 0.2 0 0.9 0.2 0 0.9 0.2 -0.9 -0.6 0 0.9 -0.6 0}",
       "{0 0.9 0.2 -0.9 -0.6 0 0.9 -0.6 0}"},
      {"-diffuse {1 0.5 0 0.6}", "{0 0.9 0.2 0 0.9 0.2 -0.9 -0.6 0 0.9 -0.6 0}",
       "{0 0.9 0.2 -0.9 -0.6 0 0.9 -0.6 0}"},
  };
  for (int isReference = 0; isReference < 2; isReference++) {
    for (auto &c : aCase) {
      std::string what = std::string(isReference ? "reference: " : "fast: ") + c.zRepeated;
      // Blending is on for all cases, so the one with alpha 0.6 in its diffuse is drawn
      // translucent and the others stay opaque. A new widget for each case keeps earlier faces out
      // of the picture.
      run("vxlpWidget; .w configure -enablealpha 1; .w create light {0.5 0.5 3} -horizon 1");
      run((std::string(".w create polygon ") + c.zRepeated + " -tags f " + c.zOptions).c_str());
      std::vector<unsigned char> aRepeated = picture(isReference);
      // Swaps the face within the same widget, under the same light and camera, so that the corner
      // list is all that differs between the two pictures.
      run((std::string(".w delete f; .w create polygon ") + c.zPlain + " " + c.zOptions).c_str());
      std::vector<unsigned char> aPlain = picture(isReference);
      ASSERT_EQ(aRepeated.size(), 4u * 240 * 180) << what;
      EXPECT_TRUE(aRepeated == aPlain) << what;
      /* Lit by the light, not by the ambient terms alone: the red at the centre. */
      size_t iCentre = 4 * (90 * 240 + 120);
      // Two faces that both miss the light would compare equal, so the brightness is checked as
      // well. iCentre is row 90, column 120 of a picture 240 pixels wide: 4 * (90 * 240 + 120) =
      // 86880, the red byte of that pixel.
      EXPECT_GT(int(aRepeated[iCentre]), 120) << what;
    }
  }
}

/* Every outline is one pixel wide, on both paths, whatever width a line or a 2dline drawn
 * before it (earlier in the frame or in the frame before) set. */
TEST_F(DrawPathsTest, OutlinesStayOnePixelWideAfterWideLinesBothWays) {
  // What is drawn besides the outline. The empty string is the plain case; the others set widths
  // of 7 or 9 through an overlay line, an opaque line, a translucent line, and points followed by
  // a line, so that the width comes from different kinds of item.
  const char *const azWide[] = {
      "",
      ".w create 2dline {10 10 100 10} -width 9",
      ".w create line {-1.2 0.8 0 -0.8 0.8 0} -width 9",
      ".w create line {-1.2 0.8 0 -0.8 0.8 0} -width 9 -color {1 1 1 0.5}",
      ".w create point {-1 -0.8 0} -width 9; .w create line {-1.2 0.8 0 -0.8 0.8 0} -width 7",
  };
  for (int isReference = 0; isReference < 2; isReference++) {
    for (const char *zWide : azWide) {
      std::string what = std::string(isReference ? "reference: " : "fast: ") + zWide;
      run("vxlpWidget; .w configure -enablealpha 1");
      run(zWide);
      run(".w create polygon {-0.5 -0.5 0 0.5 -0.5 0 0.5 0.5 0 -0.5 0.5 0} -style outline"
          " -color yellow");
      // A second picture of the same scene is needed because GL state lasts from frame to frame: a
      // width set after the outline was drawn in one frame would show in the next.
      for (int iFrame = 0; iFrame < 2; iFrame++) {
        std::vector<unsigned char> a = picture(isReference);
        ASSERT_EQ(a.size(), 4u * 240 * 180) << what;
        /* The square's top and bottom edges cross the middle column, one pixel each. */
        int nYellow = 0;
        for (int y = 0; y < 180; y++) {
          const unsigned char *p = &a[4 * (y * 240 + 120)];
          // Counts pure yellow alone; a pixel blended with the background would be left out and
          // the count would miss 2. Edges 9 pixels wide would give about 18 in place of 2.
          if (p[0] == 255 && p[1] == 255 && p[2] == 0) nYellow++;
        }
        EXPECT_EQ(nYellow, 2) << what << ", frame " << iFrame;
      }
    }
  }
}

} /* namespace */

namespace {

/* A mesh hands its GL buffer only the blocks a change touched: new vertices of as many
 * vertices the positions (lit, the normals computed from them too), new colours the colours;
 * changes of its layout (colours where there were none, lights, -smooth turning flat lit
 * faces into shared vertices) the whole buffer. The grid has 30 vertices and 20 quads: 120
 * indices of triangles, 80 corners. */
TEST_F(DrawPathsTest, MeshUpdatesHandOverOnlyTheBlocksTheyChange) {
  // Builds the data for a grid of 6 by 5 vertices: 5 * 4 = 20 quads, 40 triangles, 120 indices. v
  // and v2 share x and y and differ in z, so either can replace the other without a change in the
  // number of vertices; c has one colour and n one normal, 0 0 1, for each of the 30. The closing
  // update draws the mesh before the first count.
  run("vxlpWidget; set v {}; set v2 {}; set q {}; set c {}; set n {}\n"
      "for {set j 0} {$j < 5} {incr j} { for {set i 0} {$i < 6} {incr i} {\n"
      "  set x [expr {-1.0 + 0.4 * $i}]; set y [expr {-0.8 + 0.4 * $j}]\n"
      "  lappend v $x $y [expr {0.1 * $i * $j}]; lappend v2 $x $y [expr {-0.1 * $i}]\n"
      "  lappend c [lindex {red green blue} [expr {($i + $j) % 3}]]; lappend n 0 0 1 }}\n"
      "set m [.w create mesh -vertices $v -grid {6 5}]; update");
  Tcl_CmdInfo info;
  ASSERT_TRUE(Tcl_GetCommandInfo(vxlTestInterp, ".w", &info));
  VxlWidget *pCanvas = static_cast<VxlWidget *>(info.objClientData);
  // Sizes in bytes: a position is three floats of 4 bytes, so 30 of them take 360, and 120 indices
  // of 4 bytes take 480. A normal has the size of a position, which is why 2 * nPosition stands
  // for both together.
  const int nPosition = 30 * 12, nIndex = 120 * 4;
  struct {
    // The steps build on each other, so their order is part of the test. Once the mesh has colours
    // of its own, -color blue costs 0, and once it has -normals of its own, new vertices cost the
    // positions alone, as no normals need computing. Moving a step changes what later ones cost.
    const char *zStep;
    // Bytes handed over by the step and its redraw. Giving the mesh colours of its own changes the
    // layout and costs 360 + 120 + 480 = 960; reversing them later costs the 120 of the colours.
    // The light unshares the corners, 960 + 960 + 320 + 480 = 2720, and -smooth 1 goes back to 30
    // vertices for 720 + 120 + 480 = 1320.
    long long nByte;
  } aStep[] = {
      {"", 0},
      {".w configure -background red", 0},
      {".w itemconfigure $m -vertices $v2", nPosition},
      /* Unlit -color travels as four floats a vertex; colours of their own as four bytes. */
      {".w itemconfigure $m -color green", 30 * 16},
      {".w itemconfigure $m -colors $c", nPosition + 30 * 4 + nIndex},
      {".w itemconfigure $m -colors [lreverse $c]", 30 * 4},
      {".w itemconfigure $m -color blue", 0},
      /* Lit flat faces: every corner a vertex of its own, with its face's normal. */
      {".w create light {0 0 3}", 80 * 12 + 80 * 12 + 80 * 4 + nIndex},
      {".w itemconfigure $m -vertices $v", 80 * 12 + 80 * 12},
      {".w itemconfigure $m -smooth 1", 2 * nPosition + 30 * 4 + nIndex},
      {".w itemconfigure $m -vertices $v2", 2 * nPosition},
      {".w transform $m {move 0 0 0.5}", 2 * nPosition},
      {".w itemconfigure $m -normals $n", 2 * nPosition + 30 * 4 + nIndex},
      {".w itemconfigure $m -normals [lreverse $n]", nPosition},
      {".w itemconfigure $m -vertices $v", nPosition},
      {".w itemconfigure $m -shininess 10", 0},
  };
  for (auto &c : aStep) {
    long long nBefore = pCanvas->nMeshBytes;
    run((std::string(c.zStep) + "; update").c_str());
    EXPECT_EQ(pCanvas->nMeshBytes - nBefore, c.nByte) << c.zStep;
  }
  int nGl = VxlResCount(RES_GLOBJECT);
  run(".w delete $m; update");
  // Exactly two GL objects go with the mesh: one fewer would mean that something of it stayed
  // behind, one more that something else was lost.
  EXPECT_EQ(VxlResCount(RES_GLOBJECT), nGl - 2);
}

} /* namespace */
