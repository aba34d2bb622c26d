# 20,000 one-triangle items: the first draw after their creation, a full redraw, and the
# memory each item costs with the caches its drawing builds, for Voxlane's polygons against
# Tk's canvas polygons of the same window size. Each widget is measured in a child process
# of its own (so neither inherits the other's freed memory), three times, alternating; the
# best of each figure is kept and the parent prints the ratios.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/scene_bench.tcl
package require Tk
wm withdraw .
source [file join [file dirname [info script]] benchlib.tcl]

set N [benchSetting VXL_BENCH_N 20000]
# The triangles' legs in pixels (VXL_BENCH_LEG, 3 by default; they overlap beyond 4).
set LEG [benchSetting VXL_BENCH_LEG 3]

proc measure {kind} {
    global N LEG
    wm deiconify .
    wm geometry . +0+0
    # 200 columns of 100 rows of triangles with legs of LEG pixels, 4 pixels apart across
    # and 6 down, in one colour; the camera shows 100 pixels a unit, so both pictures match.
    if {$kind eq "voxlane"} {
        package require Voxlane
        voxlane .w -width 800 -height 600 -cameralocation {0 0 5.196152}
        set create {.w create polygon [list [expr {($px - 400) / 100.0}] \
            [expr {(300 - $py) / 100.0}] 0 [expr {($px + $LEG - 400) / 100.0}] \
            [expr {(300 - $py) / 100.0}] 0 [expr {($px - 400) / 100.0}] \
            [expr {(300 - $LEG - $py) / 100.0}] 0] -color red}
    } else {
        canvas .w -width 800 -height 600 -highlightthickness 0 -background black
        set create {.w create polygon $px $py [expr {$px + $LEG}] $py $px [expr {$py + $LEG}] \
            -fill red}
    }
    pack .w
    update
    set before [rss]
    for {set i 0} {$i < $N} {incr i} {
        set px [expr {2 + ($i % 200) * 4}]
        set py [expr {2 + ($i / 200) * 6}]
        eval $create
    }
    # Each figure waits for the X server (a round trip), which draws the canvas's picture.
    set t0 [clock microseconds]
    update idletasks
    winfo pointerxy .
    set t1 [clock microseconds]
    set first [expr {($t1 - $t0) / double($N)}]
    update
    set bytes [expr {([rss] - $before) / double($N)}]
    return [list first $first redraw [benchRedrawMs] bytes $bytes]
}

if {[lindex $argv 0] eq "-child"} {
    puts [measure [lindex $argv 1]]
    exit 0
}

array set r {canvas {} voxlane {}}
set script [info script]
foreach round {1 2 3} {
    foreach kind {canvas voxlane} {
        set run [exec [info nameofexecutable] $script -child $kind]
        foreach {key value} $run {
            if {![dict exists $r($kind) $key] || $value < [dict get $r($kind) $key]} {
                dict set r($kind) $key $value
            }
        }
    }
}
puts [format "%-10s %16s %12s %12s" "" "first draw us/item" "redraw ms" "bytes/item"]
foreach kind {canvas voxlane} {
    puts [format "%-10s %16.3f %12.2f %12.0f" $kind {*}[dict values $r($kind)]]
}
set ratios {}
foreach key {first redraw bytes} {
    lappend ratios $key [format %.2f [expr {[dict get $r(voxlane) $key] / [dict get $r(canvas) $key]}]]
}
puts "voxlane / canvas: $ratios"
exit 0
