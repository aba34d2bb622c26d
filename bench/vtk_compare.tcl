# The mesh item against VTK 9 in Python (bench/vtk/surface_vtk.py) on the same scenes: an
# 800x600 window, the eye at {0.5 -1.5 2.5} looking at the origin, one light at {1 -1 3},
# smooth shading, and a 300x300 surface with a colour a vertex, z = 0.2 sin(3x + t)
# cos(2y - t) over [-1, 1]^2, its quads given as indices:
#   - frames a second with every z new every frame, from 8 frames made beforehand (float32
#     byte arrays here, numpy arrays there), and the static redraw of the same surface;
#   - the resident memory (VmRSS) the drawn surface adds, after a small mesh of the same kind
#     was drawn and taken away on each side;
#   - the time from the arrays in memory to the first picture of the surface, after such a
#     small mesh (warm) and without one (cold: on this side the widget's own warm-up ran);
#   - a full redraw of a lit, smooth 100,000-triangle torus.
# Each side draws a frame and then waits for the X server: `update idletasks; winfo
# pointerxy .` here, a render, glFinish and XSync there. Every figure runs in a child
# process of its own, the two sides alternating, VXL_BENCH_ROUNDS times (5 unless set);
# the parent prints the medians and the ratios voxlane / VTK. The VTK side runs with
# VXL_BENCH_PYTHON (/usr/bin/python3 unless set), which needs Debian's python3-vtk9 and
# python3-numpy; without them only this side's figures are printed.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/vtk_compare.tcl
#
# With -pictures DIR it writes each side's picture of the surface and the torus to DIR as
# PNG files instead, to check by eye that both sides draw the same scenes.
package require Tk
wm withdraw .
source [file join [file dirname [info script]] benchlib.tcl]

set GRID [benchSetting VXL_BENCH_GRID 300]
set ROUNDS [benchSetting VXL_BENCH_ROUNDS 5]
set PYTHON [benchSetting VXL_BENCH_PYTHON /usr/bin/python3]
set PEER [file join [file dirname [file normalize [info script]]] vtk surface_vtk.py]

# The n x n vertices of the surface at time t as float32 bytes, and the quads of the grid
# as int32 bytes (the lists of benchlib.tcl).
proc surface {n t} { binary format f* [benchSurface $n $t] }
proc quads {n} { binary format i* [benchGridQuads $n] }

# One rgba8 colour a vertex: red and green from the vertex's index, blue 128.
proc colours {n} {
    set c {}
    for {set i 0} {$i < $n * $n} {incr i} {
        lappend c [expr {$i % 256}] [expr {($i / 256) % 256}] 128 255
    }
    return [binary format c* $c]
}

# A torus around the z axis, nu x nv vertices as float32 bytes and its 2 nu nv triangles
# (100,000) as int32 bytes.
proc torus {{nu 250} {nv 200} {big 1.0} {small 0.35}} {
    set pi [expr {acos(-1.0)}]
    set v {}
    for {set i 0} {$i < $nu} {incr i} {
        set u [expr {2.0 * $pi * $i / $nu}]
        for {set j 0} {$j < $nv} {incr j} {
            set w [expr {2.0 * $pi * $j / $nv}]
            set ring [expr {$big + $small * cos($w)}]
            lappend v [expr {$ring * cos($u)}] [expr {$ring * sin($u)}] [expr {$small * sin($w)}]
        }
    }
    set t {}
    for {set i 0} {$i < $nu} {incr i} {
        set i1 [expr {($i + 1) % $nu}]
        for {set j 0} {$j < $nv} {incr j} {
            set j1 [expr {($j + 1) % $nv}]
            set a [expr {$i * $nv + $j}]
            set c [expr {$i1 * $nv + $j1}]
            lappend t $a [expr {$i1 * $nv + $j}] $c $a $c [expr {$i * $nv + $j1}]
        }
    }
    return [list [binary format f* $v] [binary format i* $t]]
}

# The widget, 800x600 at the screen's corner, looking down at the surface, with one light,
# once the widget's own warm-up has run.
proc widget {} {
    wm deiconify .
    wm geometry . +0+0
    package require Voxlane
    voxlane .w -width 800 -height 600 -cameralocation {0.5 -1.5 2.5}
    .w create light {1 -1 3}
    pack .w
    update
    after 300
    update
}

# A lit, smooth mesh of float32 vertices and int32 faces (quads, or triangles when
# colours is empty), with one rgba8 colour a vertex or the surface's material.
proc mesh {vertices faces {colours {}}} {
    if {$colours eq ""} {
        set how [list -faces $faces -diffuse {0.8 0.6 0.3 1}]
    } else {
        set how [list -quads $faces -colors $colours -colorformat rgba8]
    }
    .w create mesh -vertices $vertices -vertexformat float32 -faceformat int32 -smooth 1 {*}$how
}

# Draws a frame and waits until the X server has it.
proc frame {} {
    update idletasks
    winfo pointerxy .
}

# A small coloured mesh of the same kind drawn and taken away, so that the renderer's code
# for such a draw is made before a figure starts.
proc warmUp {} {
    set m [mesh [binary format f* {0 0 0 1 0 0 1 1 0 0 1 0}] [binary format i* {0 1 2 3}] \
        [binary format c16 [lrepeat 16 255]]]
    update
    after 300
    update
    .w delete $m
    update
}

# Milliseconds a frame: the surface animated from bytes, or redrawn unchanged.
proc animation {how} {
    global GRID
    widget
    set frames {}
    for {set k 0} {$k < 8} {incr k} { lappend frames [surface $GRID [expr {$k * 0.1}]] }
    set ::m [mesh [lindex $frames 0] [quads $GRID] [colours $GRID]]
    update
    set ::k 0
    if {$how eq "static"} {
        set t [perCall {.w configure -background black; frame}]
    } else {
        set t [perCall {
            .w itemconfigure $::m -vertices [lindex $frames [expr {[incr ::k] % 8}]]
            frame
        }]
    }
    return [format %.3f [expr {$t / 1000.0}]]
}

# The resident bytes the drawn surface adds; its data stay, as the numpy arrays do there.
proc memory {} {
    global GRID
    widget
    warmUp
    set vertices [surface $GRID 0]
    set faces [quads $GRID]
    set rgba [colours $GRID]
    set before [rss]
    mesh $vertices $faces $rgba
    update
    .w configure -background black
    update
    return [expr {[rss] - $before}]
}

# Milliseconds from the surface's arrays in memory to its first picture.
proc creation {how} {
    global GRID
    widget
    if {$how eq "warm"} { warmUp }
    set vertices [surface $GRID 0]
    set faces [quads $GRID]
    set rgba [colours $GRID]
    set us [lindex [time {
        mesh $vertices $faces $rgba
        frame
    }] 0]
    return [format %.3f [expr {$us / 1000.0}]]
}

# Milliseconds a full redraw of the torus takes.
proc torusRedraw {} {
    widget
    mesh {*}[torus]
    update
    return [format %.3f [expr {[perCall {.w configure -background black; frame}] / 1000.0}]]
}

# Writes the picture of the surface or the torus to a PNG file.
proc picture {what path} {
    global GRID
    widget
    if {$what eq "surface"} {
        mesh [surface $GRID 0] [quads $GRID] [colours $GRID]
    } else {
        mesh {*}[torus]
    }
    update
    image create photo shot
    ::voxlane::snapshot .w shot -width 800 -height 600
    shot write $path -format png
    return $path
}

if {[lindex $argv 0] eq "-child"} {
    puts [[lindex $argv 1] {*}[lrange $argv 2 end]]
    exit 0
}

# Whether the VTK side can run, and if not, why.
proc peerMissing {} {
    global PYTHON PEER
    if {[catch {exec $PYTHON -c "import numpy, vtkmodules.vtkRenderingOpenGL2"} msg]} {
        return "$PYTHON cannot load VTK 9 and numpy ([lindex [split $msg \n] end]); install\
            Debian's python3-vtk9 and python3-numpy, or point VXL_BENCH_PYTHON at a Python\
            that has them"
    }
    if {![file exists $PEER]} { return "$PEER is missing" }
    return ""
}

# The command of a side's child process for a scene.
proc child {side scene} {
    global PYTHON PEER
    if {$side eq "voxlane"} {
        return [list [info nameofexecutable] [info script] -child {*}$scene]
    }
    return [list $PYTHON $PEER {*}$scene]
}

# Runs each figure's sides in alternating child processes, ROUNDS times (the order of the
# sides reversed every other round), and prints each side's median, the ratio voxlane /
# VTK and every run; returns the medians by {label side}. scenes: a list of {label
# voxlaneScene vtkScene}.
proc compare {heading scenes sides rounds {scale 1.0} {unit ms}} {
    set r [dict create]
    for {set round 0} {$round < $rounds} {incr round} {
        foreach s $scenes {
            lassign $s label mine theirs
            set order [expr {$round % 2 ? [lreverse $sides] : $sides}]
            foreach side $order {
                set scene [expr {$side eq "voxlane" ? $mine : $theirs}]
                dict lappend r [list $label $side] [exec {*}[child $side $scene]]
            }
        }
    }
    puts [format "%-28s %12s %12s %8s   %s" $heading "voxlane $unit" "VTK $unit" ratio "all runs"]
    set medians [dict create]
    foreach s $scenes {
        set label [lindex $s 0]
        set mine [expr {[benchMedian [dict get $r [list $label voxlane]]] * $scale}]
        dict set medians [list $label voxlane] $mine
        set runs [list [dict get $r [list $label voxlane]]]
        if {"vtk" in $sides} {
            set theirs [expr {[benchMedian [dict get $r [list $label vtk]]] * $scale}]
            dict set medians [list $label vtk] $theirs
            lappend runs [dict get $r [list $label vtk]]
            puts [format "%-28s %12.2f %12.2f %8.2f   %s / %s" $label $mine $theirs \
                [expr {$mine / $theirs}] {*}$runs]
        } else {
            puts [format "%-28s %12.2f %12s %8s   %s" $label $mine - - {*}$runs]
        }
    }
    return $medians
}

if {[lindex $argv 0] eq "-pictures"} {
    set dir [file normalize [lindex $argv 1]]
    file mkdir $dir
    foreach what {surface torus} {
        puts [exec {*}[child voxlane [list picture $what [file join $dir voxlane-$what.png]]]]
        if {[peerMissing] eq ""} {
            puts [exec {*}[child vtk [list picture $what [file join $dir vtk-$what.png]]]]
        }
    }
    exit 0
}

set missing [peerMissing]
if {$missing eq ""} {
    set sides {voxlane vtk}
} else {
    set sides {voxlane}
    puts "The VTK side is skipped: $missing.\n"
}
set data [expr {$GRID * $GRID * (12 + 4) + ($GRID - 1) * ($GRID - 1) * 16}]
puts "${GRID}x$GRID surface with a colour a vertex, one light, smooth, 800x600\
    ([format %.2f [expr {$data / 1e6}]] MB of float32 vertices, int32 quads and rgba8\
    colours); medians of $ROUNDS rounds\n"
set m [compare "frame" {
    {"every z new each frame" {animation bytes} {animation bytes}}
    {"static redraw" {animation static} {animation static}}
} $sides $ROUNDS]
foreach side $sides {
    puts [format "frames a second, %-11s %6.1f animated, %.1f static" $side \
        [expr {1000.0 / [dict get $m [list "every z new each frame" $side]]}] \
        [expr {1000.0 / [dict get $m [list "static redraw" $side]]}]]
}
puts ""
compare "drawn surface adds" {{"resident memory" memory memory}} $sides $ROUNDS 1e-6 MB
puts ""
compare "arrays to first picture" {
    {"after a small mesh (warm)" {creation warm} {creation warm}}
    {"first mesh (cold)" {creation cold} {creation cold}}
} $sides $ROUNDS
puts ""
compare "100,000-triangle torus" {{"full redraw" torusRedraw torus}} $sides $ROUNDS
exit 0
