# A full redraw of one polygon item, a surface of 120x120 vertices (14,161 quads) with a
# colour for every corner given by -colors, unlit and with one light; beside it the same
# surface in one -color, unlit.
#
# Then the reading of colour words: -colors given as one string of VXL_BENCH_N (100,000
# unless set) words, so that every word is an object of its own that no earlier run has
# seen: one name again and again, ten names in turn, distinct #rrggbb words, and {r g b}
# lists for comparison; and VXL_BENCH_N point items made with a -color word each. Beside
# them Tk's canvas makes VXL_BENCH_N line items with a fresh "red" -fill word each. Each
# side runs in a child process of its own, the sides alternating, VXL_BENCH_ROUNDS times
# (3 unless set); the best time of each figure is kept.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/colors_bench.tcl
package require Tk

source [file join [file dirname [info script]] benchlib.tcl]

set N [benchSetting VXL_BENCH_N 100000]

# The creation loops, one a widget, written out so that they are compiled once with the
# procedure; each turn makes its colour word afresh.
proc createPoints {N} {
    for {set i 0} {$i < $N} {incr i} {
        .w create point {0 0 0} -color [string range xred 1 end]
    }
}
proc createCanvasLines {N} {
    for {set i 0} {$i < $N} {incr i} {
        .w create line 0 0 1 1 -fill [string range xred 1 end]
    }
}

# Milliseconds that one run of script takes, the best of three; prepare makes the run's
# fresh input (in the variable value of the caller) before the clock starts.
proc bestOf3 {prepare script} {
    set best Inf
    for {set k 0} {$k < 3} {incr k} {
        uplevel 1 $prepare
        set t [expr {[lindex [uplevel 1 [list time $script]] 0] / 1000.0}]
        if {$t < $best} { set best $t }
    }
    return $best
}

# The figures of one side, as a dictionary of milliseconds.
proc measureWords {kind} {
    global N
    set out {}
    if {$kind eq "canvas"} {
        canvas .w
        pack .w
        update
        dict set out items [bestOf3 {.w delete all} {createCanvasLines $N}]
        return $out
    }
    package require Voxlane
    voxlane .w
    pack .w
    update
    set id [.w create point {0 0 0}]
    set names {red green blue yellow cyan magenta white black orange LightGoldenrod}
    set hex {}
    for {set i 0} {$i < $N} {incr i} { lappend hex [format #%06x [expr {($i * 167) & 0xffffff}]] }
    set hex [join $hex]
    foreach {key prepare} {
        red {set value [string repeat "red " $N]}
        names {set value [string repeat "$names " [expr {$N / 10}]]}
        hex {set value [string range " $hex" 1 end]}
        lists {set value [string repeat "{1 0 0} " $N]}
    } {
        dict set out $key [bestOf3 $prepare {.w itemconfigure $id -colors $value}]
        .w itemconfigure $id -colors {}
    }
    dict set out items [bestOf3 {.w delete all} {createPoints $N}]
    return $out
}

if {[lindex $argv 0] eq "-child"} {
    puts [measureWords [lindex $argv 1]]
    exit 0
}

package require Voxlane
voxlane .w -width 800 -height 600 -cameralocation {0.3 0.4 3}
pack .w
update
set n 119
set faces {}
set colours {}
for {set i 0} {$i < $n} {incr i} {
    for {set j 0} {$j < $n} {incr j} {
        set face {}
        foreach {di dj} {0 0 1 0 1 1 0 1} {
            set x [expr {-1.0 + 2.0 * ($i + $di) / $n}]
            set y [expr {-1.0 + 2.0 * ($j + $dj) / $n}]
            set z [expr {0.3 * sin($x * 2.1) * cos($y * 1.7)}]
            lappend face $x $y $z
            lappend colours [list [expr {0.5 + $z}] [expr {($x + 1) / 2}] \
                [expr {($y + 1) / 2}]]
        }
        lappend faces $face
    }
}
set id [.w create polygon $faces -colors $colours -smooth 1]
update
set redraw {.w configure -background black; update idletasks}
set unlit [perCall $redraw]
set light [.w create light {1 2 3}]
update
set lit [perCall $redraw]
.w delete $light
.w itemconfigure $id -colors {} -color orange
update
set plain [perCall $redraw]
puts [format "120x120-vertex surface, -colors per corner: unlit %.0f us, one light %.0f us;\
    in one -color, unlit %.0f us" $unlit $lit $plain]
destroy .w

array set best {canvas {} voxlane {}}
set rounds [benchSetting VXL_BENCH_ROUNDS 3]
for {set round 0} {$round < $rounds} {incr round} {
    foreach kind {canvas voxlane} {
        foreach {key ms} [exec [info nameofexecutable] [info script] -child $kind] {
            if {![dict exists $best($kind) $key] || $ms < [dict get $best($kind) $key]} {
                dict set best($kind) $key $ms
            }
        }
    }
}
set v $best(voxlane)
puts [format "%d colour words in one -colors string: \"red\" %.1f ms, ten names %.1f ms,\
    #rrggbb %.1f ms; {r g b} lists %.1f ms" $N [dict get $v red] [dict get $v names] \
    [dict get $v hex] [dict get $v lists]]
puts [format "%d items made with a fresh \"red\" word each: voxlane points %.1f ms, Tk canvas\
    lines %.1f ms" $N [dict get $v items] [dict get $best(canvas) items]]
exit
