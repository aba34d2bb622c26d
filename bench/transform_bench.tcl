# Moving items by tag, Voxlane's transform against Tk's canvas move, over 100 groups of
# 200 items; and find -sortbydepth against find over 20,000 items.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/transform_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

voxlane .v
canvas .c
pack .v .c
update
for {set i 0} {$i < 20000} {incr i} {
    set x [expr {-0.7 + 1.4 * ($i % 141) / 140.0}]
    set y [expr {-0.5 + 1.0 * ($i / 141 % 142) / 141.0}]
    .v create line [list $x $y 0 $x $y 0.1] -tags [list g[expr {$i % 100}]]
    .c create line 0 0 1 1 -tags [list g[expr {$i % 100}]]
}
update
set tv [perCall {.v transform g7 {move 1 0 0}}]
set tc [perCall {.c move g7 1 0}]
puts [format "move a group of 200: voxlane %.1f us, canvas %.1f us, per item %.3f / %.3f us,\
    ratio %.2f" $tv $tc [expr {$tv / 200}] [expr {$tc / 200}] [expr {$tv / $tc}]]
set tf [perCall {.v find all}]
set ts [perCall {.v find -sortbydepth all}]
puts [format "find all: %.0f us; find -sortbydepth all: %.0f us; ratio %.2f" $tf $ts \
    [expr {$ts / $tf}]]
exit
