# Creation and deletion of overlay items at two list lengths: 2,000 and 16,000 items of
# each overlay type, microseconds an item, and the ratio 16k / 2k (1.0 is linear), beside
# Tk's canvas creating and deleting the same number of polygons and texts. Every side
# runs four times, alternating; the best of each is shown.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/overlay_scale_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

voxlane .w -width 400 -height 300
canvas .c -width 400 -height 300
pack .w .c
update

# Per-item creation and deletion times of n items made by the create script, which is
# called with the widget and the index; all are deleted by tag.
proc timeItems {w n make} {
    set t0 [clock microseconds]
    for {set i 0} {$i < $n} {incr i} { {*}$make $w $i }
    set t1 [clock microseconds]
    $w delete all
    set t2 [clock microseconds]
    return [list [expr {double($t1 - $t0) / $n}] [expr {double($t2 - $t1) / $n}]]
}

proc poly2d {w i} {
    set x [expr {$i % 300}]
    $w create 2dpolygon [list $x 10 [expr {$x + 5}] 10 $x 15] -tags o
}
proc text2d {w i} { $w create text [list [expr {$i % 300}] 20] -text t -tags o }
proc line2d {w i} { $w create 2dline [list [expr {$i % 300}] 30 [expr {$i % 300 + 4}] 34] -tags o }
proc label3d {w i} { $w create label [list 0 0 [expr {-$i * 1e-4}]] -text l -tags o }
proc canvasPoly {w i} {
    set x [expr {$i % 300}]
    $w create polygon $x 10 [expr {$x + 5}] 10 $x 15 -tags o
}
proc canvasText {w i} { $w create text [expr {$i % 300}] 20 -text t -tags o }

set cases {
    2dpolygon .w poly2d
    text .w text2d
    2dline .w line2d
    label .w label3d
    "canvas polygon" .c canvasPoly
    "canvas text" .c canvasText
}
foreach {name w make} $cases {
    set best($name) {Inf Inf Inf Inf}
}
for {set round 0} {$round < 4} {incr round} {
    foreach {name w make} $cases {
        lassign [timeItems $w 2000 $make] c2 d2
        update
        lassign [timeItems $w 16000 $make] c16 d16
        update
        lassign $best($name) bc2 bd2 bc16 bd16
        set best($name) [list [expr {min($bc2, $c2)}] [expr {min($bd2, $d2)}] \
            [expr {min($bc16, $c16)}] [expr {min($bd16, $d16)}]]
    }
}
foreach {name w make} $cases {
    lassign $best($name) c2 d2 c16 d16
    puts [format "%-15s create %.2f / %.2f us an item (16k/2k %.2f), delete %.2f / %.2f us\
        (16k/2k %.2f)" $name $c2 $c16 [expr {$c16 / $c2}] $d2 $d16 [expr {$d16 / $d2}]]
}
exit
