# A full redraw of one polygon item of about 22,000 faces with -enablealpha on, its colour
# translucent against the same item opaque, unlit and with one light (where the alpha is
# the material's). Every side runs in a child process of its own, the sides alternating,
# VXL_BENCH_ROUNDS times (5 unless set); the parent prints the median of each side and the
# ratios.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/translucent_bench.tcl
package require Tk
wm withdraw .
source [file join [file dirname [info script]] benchlib.tcl]

set GRID [benchSetting VXL_BENCH_GRID 105]
set ROUNDS [benchSetting VXL_BENCH_ROUNDS 5]

# Milliseconds a full redraw of the mesh takes with the alpha given, lit or not.
proc measure {alpha lit} {
    global GRID
    package require Voxlane
    wm deiconify .
    wm geometry . +0+0
    voxlane .w -width 800 -height 600 -cameralocation {0 0 2.6} -enablealpha 1
    set faces [benchMeshFaces $GRID]
    if {$lit} {
        .w create light {0 0 5}
        .w create polygon $faces -diffuse [list 0.9 0.7 0.3 $alpha]
    } else {
        .w create polygon $faces -color [list 0.9 0.7 0.3 $alpha]
    }
    pack .w
    update
    return [benchRedrawMs]
}

if {[lindex $argv 0] eq "-child"} {
    puts [measure {*}[lrange $argv 1 end]]
    exit 0
}

set aSide {{1.0 0} {0.5 0} {1.0 1} {0.5 1}}
set r [benchRounds [info script] $aSide $ROUNDS]
puts "faces: [expr {2 * $GRID * $GRID}]"
set m [benchTable $r $aSide "alpha lit"]
puts "unlit translucent / opaque: [benchRatio $m {0.5 0} {1.0 0}]"
puts "lit translucent / opaque:   [benchRatio $m {0.5 1} {1.0 1}]"
exit 0
