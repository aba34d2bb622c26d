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
    set t [perCall {.w configure -background black; update idletasks; winfo pointerxy .}]
    return [expr {$t / 1000.0}]
}

if {[lindex $argv 0] eq "-child"} {
    puts [measure {*}[lrange $argv 1 end]]
    exit 0
}

set aSide {{1.0 0} {0.5 0} {1.0 1} {0.5 1}}
set script [info script]
for {set round 0} {$round < $ROUNDS} {incr round} {
    set order [expr {$round % 2 ? [lreverse $aSide] : $aSide}]
    foreach side $order {
        lappend r($side) [exec [info nameofexecutable] $script -child {*}$side]
    }
}
proc median {l} {
    set l [lsort -real $l]
    return [lindex $l [expr {[llength $l] / 2}]]
}
puts "faces: [expr {2 * $GRID * $GRID}]"
puts [format "%-12s %10s   %s" "alpha lit" "median ms" "all runs"]
foreach side $aSide {
    set m($side) [median $r($side)]
    puts [format "%-12s %10.2f   %s" $side $m($side) $r($side)]
}
proc ratio {a b} {
    global m
    return [format %.2f [expr {$m($a) / $m($b)}]]
}
puts "unlit translucent / opaque: [ratio {0.5 0} {1.0 0}]"
puts "lit translucent / opaque:   [ratio {0.5 1} {1.0 1}]"
exit 0
