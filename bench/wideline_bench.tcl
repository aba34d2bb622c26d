# A full redraw in the "all" pixmap mode with a 2dline of 100 segments drawn 1e9 pixels
# wide, against the same line 1 pixel wide. Each redraw is read back, so the X server's
# work is in the figure.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/wideline_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

option add *Voxlane.saveunder all
voxlane .w -width 400 -height 300
pack .w
update
set coords {}
for {set i 0} {$i <= 100} {incr i} {
    lappend coords [expr {$i * 4}] [expr {($i % 2) * 300}]
}
set id [.w create 2dline $coords -color white]
image create photo picture
set redraw {.w configure -background black; ::voxlane::snapshot .w picture}
.w itemconfigure $id -width 1
set thin [perCall $redraw]
.w itemconfigure $id -width 1e9
set wide [perCall $redraw]
puts [format "100 segments in the all mode: 1 pixel wide %.0f us; 1e9 pixels wide %.0f us;\
    wide/thin %.2f" $thin $wide [expr {$wide / $thin}]]
exit
