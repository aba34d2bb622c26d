# A full redraw of 20,000 one-triangle items, each in a colour of its own, against the same
# items in one colour and against Tk's canvas drawing the same triangles in the same
# colours; also lit, each item with a -diffuse of its own against one -diffuse for all.
# Every side runs in a child process of its own, the sides alternating, VXL_BENCH_ROUNDS
# times (5 unless set); the parent prints the median of each side and the ratios.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/color_runs_bench.tcl
package require Tk
wm withdraw .
source [file join [file dirname [info script]] benchlib.tcl]

set N [benchSetting VXL_BENCH_N 20000]
set ROUNDS [benchSetting VXL_BENCH_ROUNDS 5]

# The colour of item i: all different for up to 2^24 items, or red for every item.
proc colour {i own} {
    if {!$own} { return #ff0000 }
    return [format #%02x%02x%02x [expr {($i * 37) % 256}] [expr {($i / 256 * 53) % 256}] \
        [expr {$i % 251}]]
}
proc diffuse {i own} {
    if {!$own} { return {0.8 0.2 0.2 1} }
    return [list [expr {($i % 97) / 97.0}] [expr {($i % 89) / 89.0}] [expr {($i % 83) / 83.0}] 1]
}

# Milliseconds a full redraw of the side takes: kind is canvas, or voxlane followed by
# own or one and by unlit or lit.
proc measure {kind which lit} {
    global N
    set own [expr {$which eq "own"}]
    wm deiconify .
    wm geometry . +0+0
    # 200 columns of 100 rows of triangles with legs of 3 pixels, 4 pixels apart across
    # and 6 down; the camera shows 100 pixels a unit, so both pictures match.
    if {$kind eq "voxlane"} {
        package require Voxlane
        voxlane .w -width 800 -height 600 -cameralocation {0 0 5.196152}
        if {$lit} { .w create light {0 0 5} }
    } else {
        canvas .w -width 800 -height 600 -highlightthickness 0 -background black
    }
    pack .w
    update
    for {set i 0} {$i < $N} {incr i} {
        set px [expr {2 + ($i % 200) * 4}]
        set py [expr {2 + ($i / 200) * 6}]
        if {$kind eq "canvas"} {
            .w create polygon $px $py [expr {$px + 3}] $py $px [expr {$py + 3}] \
                -fill [colour $i $own]
            continue
        }
        set x [expr {($px - 400) / 100.0}]
        set y [expr {(300 - $py) / 100.0}]
        set tri [list $x $y 0 [expr {$x + 0.03}] $y 0 $x [expr {$y - 0.03}] 0]
        if {$lit} {
            .w create polygon $tri -diffuse [diffuse $i $own]
        } else {
            .w create polygon $tri -color [colour $i $own]
        }
    }
    update
    return [benchRedrawMs]
}

if {[lindex $argv 0] eq "-child"} {
    puts [measure {*}[lrange $argv 1 end]]
    exit 0
}

set aSide {
    {voxlane own 0} {voxlane one 0} {canvas own 0} {voxlane own 1} {voxlane one 1}
}
set r [benchRounds [info script] $aSide $ROUNDS]
set m [benchTable $r $aSide side]
puts "unlit own / one colour: [benchRatio $m {voxlane own 0} {voxlane one 0}]"
puts "unlit own / Tk canvas:  [benchRatio $m {voxlane own 0} {canvas own 0}]"
puts "lit own / one diffuse:  [benchRatio $m {voxlane own 1} {voxlane one 1}]"
exit 0
