# The cost of picking on one polygon item of 100,352 triangles (the mesh of the bench
# target: a 224 x 224 grid of quads, each split in two, gently curved) in an 800x600
# widget, against one full redraw of it: pick at a point on the mesh and beside it, pick
# -all, the pick that a motion event runs for the current item (with the event's delivery
# to an item binding), and for comparison the viewport() search's selection render.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/pick_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

wm geometry . +0+0
voxlane .w -width 800 -height 600 -background {0.1 0.2 0.3} -cameralocation {0 0 3}
pack .w
update

set faces [benchMeshFaces 224]
set mesh [.w create polygon $faces -tags mesh]
unset faces
update
set nFace [lindex [.w statistics mesh] 3]

# The last window row under x = 400 where the pick ray meets the mesh: the next row lies
# within a pixel of its edge.
.w configure -closeenough 0
set yEdge 300
while {[.w pick 400 [expr {$yEdge + 1}]] ne ""} { incr yEdge }
.w configure -closeenough 1
set n 0
.w bind mesh <Motion> {incr n}
event generate .w <Enter> -x 400 -y 300

set redraw [perCall {.w configure -background {0.1 0.2 0.3}; update idletasks}]
set hit [perCall {.w pick 400 300}]
set miss [perCall {.w pick 20 20}]
set all [perCall {.w pick 400 300 -all}]
set x 400
set motion [perCall {event generate .w <Motion> -x [incr x] -y 300; if {$x > 420} {set x 400}}]
set viewport [perCall {.w find viewport(400,300)}]
# Just off the mesh's edge, so that only the reach of -closeenough finds it.
set edge [perCall {.w pick 400 [expr {$yEdge + 1}]}]
.w configure -closeenough 0
set exact [perCall {.w pick 400 300}]
.w configure -closeenough 1
.w itemconfigure mesh -style outline
set outline [perCall {.w pick 400 300}]
.w itemconfigure mesh -style solid
set move [perCall {.w transform mesh {move 0 0 0}}]
set moveAndPick [perCall {.w transform mesh {move 0 0 0}; .w pick 400 300}]
set build [expr {$moveAndPick - $move - $hit}]

puts [format "one polygon item of %d faces, 800x600: full redraw %.0f us" $nFace $redraw]
puts [format "%-40s %12s %12s" "" "us" "redraws"]
foreach {label us} [list "pick on the mesh" $hit "pick beside the mesh" $miss \
        "pick -all on the mesh" $all "motion event (current item, binding)" $motion \
        "find viewport(x,y) (selection render)" $viewport \
        "pick 1 px off the edge (-closeenough 1)" $edge "pick on the mesh, -closeenough 0" $exact \
        "pick on the outlined mesh" $outline "first pick after a move, less a pick" $build] {
    puts [format "%-40s %12.0f %12.3f" $label $us [expr {$us / $redraw}]]
}
puts "motion bindings run: $n; the pick off the edge hits: [expr {[.w pick 400 [expr {$yEdge + 1}]] ne ""}]"
exit
