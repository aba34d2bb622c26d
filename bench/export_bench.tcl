# ::voxlane::export of the benchmarks' mesh (lit, seen at a slant) at several sizes, by
# sort method, beside an off-screen snapshot of the same scene at the same size (the
# anchor: the drawing that every export does before its capture). Prints milliseconds a
# call (the best of three) and each method's ratio to the snapshot, with the vertices that
# the default method (bsp up to 20,000 vertices, simple above) counts.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/export_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

set grids [benchSetting VXL_EXPORT_GRIDS {16 32 64 100 140}]
set file [file join [pwd] vxl-export-bench.pdf]
voxlane .w -width 800 -height 600 -cameralocation {1.5 -2 2.5}
pack .w
.w create light {2 2 4}
update
set photo [image create photo]

# Milliseconds of the best of three calls of script.
proc bestMs {script} {
    set best Inf
    for {set k 0} {$k < 3} {incr k} {
        set t [lindex [time {uplevel 1 $script}] 0]
        if {$t < $best} { set best $t }
    }
    expr {$best / 1000.0}
}

puts [format "%8s %9s %9s %12s %12s %12s %10s %10s" grid triangles vertices \
    "snapshot ms" "simple ms" "bsp ms" simple/snap bsp/snap]
foreach grid $grids {
    .w delete all
    .w create light {2 2 4}
    .w create polygon {*}[benchMeshFaces $grid] -color orange -smooth 1
    update
    set vertices [expr {($grid + 1) * ($grid + 1)}]
    set snap [bestMs {::voxlane::snapshot .w $photo -width 800 -height 600}]
    set simple [bestMs {::voxlane::export .w $file -sort simple}]
    set bsp [bestMs {::voxlane::export .w $file -sort bsp}]
    puts [format "%8d %9d %9d %12.1f %12.1f %12.1f %10.1f %10.1f" $grid \
        [expr {2 * $grid * $grid}] $vertices $snap $simple $bsp \
        [expr {$simple / $snap}] [expr {$bsp / $snap}]]
}
file delete $file
image delete $photo
exit
