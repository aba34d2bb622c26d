# A full redraw of one polygon item, a surface of 120x120 vertices (14,161 quads) with a
# colour for every corner given by -colors, unlit and with one light; beside it the same
# surface in one -color, unlit.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/colors_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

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
exit
