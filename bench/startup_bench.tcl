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

source [file join [file dirname [info script]] benchlib.tcl]

voxlane .w -width 800 -height 600
pack .w
.w create polygon {-0.5 -0.5 0 0.5 -0.5 0 0 0.5 0} -color orange
# The first frame is served in the idle pass after the window is mapped; the timer is read
# in the idle pass after that one.
bind .w <Map> {after idle {after idle {set ::first [clock microseconds]}}}
vwait first
after 300 {set ::later 1}
vwait later

set faces [benchMeshFaces 224]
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
