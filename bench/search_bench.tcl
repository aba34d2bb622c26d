# Finding a tag's carriers, Voxlane against Tk's canvas (find withtag), at 2,000 and 20,000
# items with 100 group tags; and a viewport pick of a 20,000-item scene against one full
# redraw of it.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/search_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

voxlane .v -width 400 -height 300
canvas .c -width 400 -height 300
pack .v .c
update

puts [format "%-8s %14s %14s %14s %14s" items "voxlane us" "canvas us" "voxlane/found" "ratio"]
set created 0
foreach n {2000 20000} {
    for {} {$created < $n} {incr created} {
        set x [expr {-0.7 + 1.4 * ($created % 141) / 140.0}]
        set y [expr {-0.5 + 1.0 * ($created / 141 % 142) / 141.0}]
        .v create point [list $x $y 0] -tags [list t[expr {$created % 100}]]
        .c create line 0 0 1 1 -tags [list t[expr {$created % 100}]]
    }
    update
    set found [llength [.v find t7]]
    set tv [perCall {.v find t7}]
    set tc [perCall {.c find withtag t7}]
    puts [format "%-8d %14.1f %14.1f %14.3f %14.2f" $n $tv $tc [expr {$tv / $found}] \
        [expr {$tv / $tc}]]
}

set redraw [perCall {.v configure -background black; update idletasks}]
set point [perCall {.v find viewport(200,150)}]
set whole [perCall {.v find viewport(0,0,400,300)}]
puts [format "%d items: full redraw %.0f us; pick at a point %.0f us (%.2f redraws);\
    pick of the whole window, every item hit, %.0f us (%.2f redraws)" $created $redraw \
    $point [expr {$point / $redraw}] $whole [expr {$whole / $redraw}]]
exit
