# Viewport point searches over a scene of 20,000 one-triangle items scattered over an
# 800x600 widget, each 10 pixels wide and 9 high, against Tk's canvas finding the items that
# overlap the same 2x2 square (-closeenough 1 makes a viewport(x,y) search a 2x2 square).
# 100 query points, the same for both; the sides alternate, best of five rounds each; then
# the same searches again after the widget has searched once (the first search compiles the
# renderer's selection paths), and the hit counts of both sides.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/viewport_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

wm geometry . +0+0
set W 800
set H 600
voxlane .v -width $W -height $H -cameralocation {0 0 1}
canvas .c -width $W -height $H -highlightthickness 0 -borderwidth 0
pack .v .c
update

# World coordinates of window pixel (x, y) in the plane z = 0, where the widget's camera
# (eye at z 1, 60 degrees) looks.
set halfH [expr {tan(acos(-1) / 6.0)}]
proc world {x y} {
    global W H halfH
    list [expr {(2.0 * $x / $W - 1.0) * $halfH * $W / $H}] [expr {(1.0 - 2.0 * $y / $H) * $halfH}]
}
expr {srand(7)}
set n [benchSetting VXL_BENCH_N 20000]
for {set i 0} {$i < $n} {incr i} {
    set x [expr {rand() * ($W - 10)}]
    set y [expr {rand() * ($H - 9)}]
    lassign [world $x [expr {$y + 9}]] ax ay
    lassign [world [expr {$x + 10}] [expr {$y + 9}]] bx by
    lassign [world [expr {$x + 5}] $y] cx cy
    .v create polygon [list $ax $ay 0 $bx $by 0 $cx $cy 0]
    .c create polygon $x [expr {$y + 9}] [expr {$x + 10}] [expr {$y + 9}] [expr {$x + 5}] $y \
        -fill red -outline {}
}
update
set queries {}
for {set q 0} {$q < 100} {incr q} {
    lappend queries [expr {int(rand() * $W)}] [expr {int(rand() * $H)}]
}
proc viaViewport {} {
    global queries
    set hits 0
    foreach {x y} $queries { incr hits [llength [.v find viewport($x,$y)]] }
    return $hits
}
proc viaCanvas {} {
    global queries
    set hits 0
    foreach {x y} $queries {
        incr hits [llength [.c find overlapping [expr {$x - 1}] [expr {$y - 1}] \
            [expr {$x + 1}] [expr {$y + 1}]]]
    }
    return $hits
}
set first [lindex [time viaViewport] 0]
set best(v) Inf
set best(c) Inf
for {set r 0} {$r < 5} {incr r} {
    set t [lindex [time viaViewport 3] 0]
    if {$t < $best(v)} { set best(v) $t }
    set t [lindex [time viaCanvas 3] 0]
    if {$t < $best(c)} { set best(c) $t }
}
puts [format "%d triangles, 100 points: viewport %.1f us a query, canvas find overlapping %.1f us\
    a query, ratio %.2f; the first 100 searches %.1f us a query; hits %d and %d" $n \
    [expr {$best(v) / 100.0}] [expr {$best(c) / 100.0}] [expr {$best(v) / $best(c)}] \
    [expr {$first / 100.0}] [viaViewport] [viaCanvas]]
exit
