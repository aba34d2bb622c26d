# What a widget costs to make and destroy, against a Tk frame of the same size: loops of
# VXL_BENCH_WIDGETS (200) widgets, each made, packed, drawn with a small scene and picked
# at a point, then destroyed, and of as many frames; the time and the growth of resident
# memory a widget (after a warm-up batch of 10). Then widgets that also run one viewport
# search: the time of that first selection render and what such a widget keeps.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/widget_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

wm geometry . 400x300+0+0
update

set count [benchSetting VXL_BENCH_WIDGETS 200]

proc oneFrame {} {
    frame .f -width 400 -height 300
    pack .f
    update
    destroy .f
    update
}

proc oneWidget {{isSearched 0}} {
    voxlane .w -width 400 -height 300
    pack .w
    .w create light {0 0 3}
    .w create polygon {-0.5 -0.5 0 0.5 -0.5 0 0 0.5 0}
    .w create line {-1 0 0 1 0 0} -width 2
    .w create label {0 0.2 0} -text label
    update
    .w pick 200 150
    set us 0
    if {$isSearched} { set us [lindex [time {.w find viewport(200,150)}] 0] }
    destroy .w
    update
    return $us
}

# Milliseconds and resident bytes a round of script, over n rounds after 10 to warm up.
proc loop {n script} {
    for {set i 0} {$i < 10} {incr i} { uplevel 1 $script }
    set before [rss]
    set t [lindex [time {uplevel 1 $script} $n] 0]
    return [list [expr {$t / 1000.0}] [expr {([rss] - $before) / double($n)}]]
}

lassign [loop $count oneFrame] frameMs frameBytes
lassign [loop $count oneWidget] widgetMs widgetBytes
puts [format "%d made and destroyed: frame %.1f ms and %.0f bytes each;\
    widget %.1f ms and %.0f bytes each" $count $frameMs $frameBytes $widgetMs $widgetBytes]

set searched [expr {max(10, $count / 10)}]
set first {}
set before [rss]
for {set i 0} {$i < $searched} {incr i} { lappend first [oneWidget 1] }
set searchedBytes [expr {([rss] - $before) / double($searched)}]
set first [lsort -real $first]
puts [format "%d widgets that search their viewport once: first search %.1f to %.1f ms\
    (median %.1f); %.0f bytes kept each" $searched [expr {[lindex $first 0] / 1000.0}] \
    [expr {[lindex $first end] / 1000.0}] [expr {[lindex $first [expr {$searched / 2}]] / 1000.0}] \
    $searchedBytes]
exit
