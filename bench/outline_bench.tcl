# A full redraw of one polygon item of about 200,000 faces drawn -style outline against the
# same item drawn solid, unlit and with one light (outlines are never lit). Every side runs
# in a child process of its own, the sides alternating, VXL_BENCH_ROUNDS times (5 unless
# set); the parent prints the median of each side and the ratios.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/outline_bench.tcl
package require Tk
wm withdraw .
source [file join [file dirname [info script]] benchlib.tcl]

set GRID [benchSetting VXL_BENCH_GRID 316]
set ROUNDS [benchSetting VXL_BENCH_ROUNDS 5]

# Milliseconds a full redraw of the mesh takes in the style given, lit or not.
proc measure {style lit} {
    global GRID
    package require Voxlane
    wm deiconify .
    wm geometry . +0+0
    voxlane .w -width 800 -height 600 -cameralocation {0 0 2.6}
    if {$lit} { .w create light {0 0 5} }
    .w create polygon [benchMeshFaces $GRID] -style $style -color {0.9 0.7 0.3}
    pack .w
    update
    return [benchRedrawMs]
}

if {[lindex $argv 0] eq "-child"} {
    puts [measure {*}[lrange $argv 1 end]]
    exit 0
}

set aSide {{solid 0} {outline 0} {solid 1} {outline 1}}
set r [benchRounds [info script] $aSide $ROUNDS]
puts "faces: [expr {2 * $GRID * $GRID}]"
set m [benchTable $r $aSide side]
puts "unlit outline / solid: [benchRatio $m {outline 0} {solid 0}]"
puts "lit outline / solid:   [benchRatio $m {outline 1} {solid 1}]"
exit 0
