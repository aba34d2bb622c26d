# A viewport search at a point and a coords change of one item, Voxlane against Tk's canvas
# (find overlapping over the same 2x2 pixels; coords of a line), over 20,000 small items
# spread over the window, in rounds that alternate the two widgets.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/pick_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

set N 20000
voxlane .v -width 400 -height 300
canvas .c -width 400 -height 300 -highlightthickness 0 -borderwidth 0
pack .v .c
update

# Point items in a grid over the middle of the view, and canvas lines of one pixel at the
# same window places.
for {set i 0} {$i < $N} {incr i} {
    set x [expr {-0.7 + 1.4 * ($i % 141) / 140.0}]
    set y [expr {-0.5 + 1.0 * ($i / 141 % 142) / 141.0}]
    lassign [.v projection $x $y 0] px py
    .v create point [list $x $y 0] -tags [list t[expr {$i % 100}]]
    .c create line $px $py [expr {$px + 1}] $py -tags [list t[expr {$i % 100}]]
}
set vline [.v create line {0 0 0 1 1 1} -tags {moved t1}]
set cline [.c create line 0 0 1 1 -tags {moved t1}]
update

# The middle of the window holds an item in both widgets.
set hits [list [llength [.v find viewport(200,150)]] \
    [llength [.c find overlapping 199 149 201 151]]]

set rows {}
foreach round {1 2 3} {
    set tv [perCall {.v find viewport(200,150)}]
    set tc [perCall {.c find overlapping 199 149 201 151}]
    set cv [perCall {.v coords $vline {0 0 0 1 1 1}}]
    set cc [perCall {.c coords $cline 0 0 1 1}]
    lappend rows [list $tv $tc $cv $cc]
}
puts "$N items; hits at the middle (voxlane, canvas): $hits"
puts [format "%-6s %12s %12s %8s %12s %12s %8s" round "search us" "canvas us" ratio \
    "coords us" "canvas us" ratio]
set i 0
foreach row $rows {
    lassign $row tv tc cv cc
    puts [format "%-6d %12.2f %12.2f %8.2f %12.2f %12.2f %8.2f" [incr i] $tv $tc \
        [expr {$tv / $tc}] $cv $cc [expr {$cv / $cc}]]
}
puts "targets: search / canvas <= 0.5, coords / canvas <= 1.0"
exit
