# Start-up: the time from this script's start to the first frame of one triangle (a timer
# read when the first redraw has been served), then, 300 ms later, the first redraw of a
# lit 100,352-triangle mesh and of a mixed scene (lines, points, a label), which pay the
# renderer's compiling of their drawing paths unless the widget's warm-up has done it.
# Run it with each build to compare, alternating, e.g. under one display:
#
#   for b in build other/build build other/build; do
#     TCLLIBPATH=$b/lib scripts/with-display.sh tclsh bench/startup_bench.tcl; done
set t0 [clock microseconds]
package require Tk
package require Voxlane

voxlane .w -width 800 -height 600
pack .w
.w create polygon {-0.5 -0.5 0 0.5 -0.5 0 0 0.5 0} -color orange
# The first frame is served in the idle pass after the window is mapped; the timer is read
# in the idle pass after that one.
bind .w <Map> {after idle {after idle {set ::first [clock microseconds]}}}
vwait first
after 300 {set ::later 1}
vwait later

set grid 224
proc meshPoint {i j} {
    global grid
    list [expr {-1.0 + 2.0 * $i / $grid}] [expr {-1.0 + 2.0 * $j / $grid}] \
        [expr {0.1 * sin($i * 0.05) * cos($j * 0.05)}]
}
set faces {}
for {set j 0} {$j < $grid} {incr j} {
    for {set i 0} {$i < $grid} {incr i} {
        set a [meshPoint $i $j]
        set b [meshPoint [expr {$i + 1}] $j]
        set c [meshPoint [expr {$i + 1}] [expr {$j + 1}]]
        set d [meshPoint $i [expr {$j + 1}]]
        lappend faces [concat $a $b $c] [concat $a $c $d]
    }
}
.w create light {2 2 4}
.w create polygon $faces -smooth 1 -tags mesh
unset faces
set mesh [lindex [time {update idletasks}] 0]
.w create line {-1 -1 0 1 1 0} -width 2
.w create point {0 0 0.2 0.1 0.1 0.2} -width 3 -colors {red blue}
.w create label {0 0 0} -text hello
set mixed [lindex [time {update idletasks}] 0]
puts [format "first frame %.1f ms after the script's start; first lit mesh redraw %.1f ms;\
    first mixed redraw %.1f ms" [expr {($first - $t0) / 1000.0}] [expr {$mesh / 1000.0}] \
    [expr {$mixed / 1000.0}]]
exit
