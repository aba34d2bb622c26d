# The Voxlane mesh viewer: shows an OBJ or STL file (ASCII or binary) given on the command
# line as one mesh item, or a generated torus knot without one, lit and smooth, with its
# vertex and face counts and the face under the mouse.
#
#   wish meshview.tcl ?model.obj|model.stl?                 opens the viewer
#   tclsh meshview.tcl -headless ?model? ?picture.png?       renders the model to a PNG, exits
#
# Mouse: drag to orbit, shift-drag or middle-drag to pan, wheel to move in and out,
# double-click or "r" to look at everything. Keys: "o" cycles the mesh's -style (solid,
# outline, both), "p" saves the view as a PNG file.
# The package is found through TCLLIBPATH or auto_path.
package require Tk
package require Voxlane

set headless [expr {[lsearch -exact $argv -headless] >= 0}]
set pngFile [file join [pwd] voxlane-mesh.png]
set model {}
foreach arg $argv {
    switch -glob -nocase -- $arg {
        -headless {}
        *.png { set pngFile [file normalize $arg] }
        default { set model $arg }
    }
}

# Reads an OBJ file into a dict of flat lists: vertices (x y z ...) and faces (three
# vertex indices a triangle, from 0). Polygons are split into fans; "f" words may carry
# texture and normal indices (v/t/n), and negative indices count back from the end.
proc readObj {file} {
    set f [open $file r]
    set text [read $f]
    close $f
    set xyz {}
    set faces {}
    set n 0
    foreach line [split $text \n] {
        switch -- [lindex $line 0] {
            v {
                lappend xyz {*}[lrange $line 1 3]
                incr n
            }
            f {
                set corners {}
                foreach word [lrange $line 1 end] {
                    set i [lindex [split $word /] 0]
                    lappend corners [expr {$i < 0 ? $n + $i : $i - 1}]
                }
                for {set k 2} {$k < [llength $corners]} {incr k} {
                    lappend faces [lindex $corners 0] [lindex $corners $k-1] \
                        [lindex $corners $k]
                }
            }
        }
    }
    return [dict create vertices $xyz faces $faces]
}

# Reads an STL file, binary or ASCII. STL repeats every corner in each facet, so corners
# at the same point are merged into one vertex, which lets -smooth share their normals.
proc readStl {file} {
    set f [open $file rb]
    set data [read $f]
    close $f
    set corners {}
    if {[binary scan $data @80iu count] == 1 && [string length $data] == 84 + 50 * $count} {
        for {set t 0; set at 96} {$t < $count} {incr t; incr at 50} {
            binary scan $data @${at}f9 c
            lappend corners {*}$c
        }
    } else {
        foreach {word x y z} [regexp -all -inline {vertex\s+(\S+)\s+(\S+)\s+(\S+)} $data] {
            lappend corners $x $y $z
        }
    }
    set xyz {}
    set faces {}
    set index [dict create]
    foreach {x y z} $corners {
        set key "$x $y $z"
        if {![dict exists $index $key]} {
            dict set index $key [expr {[llength $xyz] / 3}]
            lappend xyz $x $y $z
        }
        lappend faces [dict get $index $key]
    }
    return [dict create vertices $xyz faces $faces]
}

# A (3, 2) torus knot as a tube of 400 x 24 quads, split into triangles.
proc torusKnot {{nu 400} {nv 24}} {
    set pi [expr {acos(-1)}]
    set xyz {}
    for {set i 0} {$i < $nu} {incr i} {
        set t [expr {2 * $pi * $i / $nu}]
        # The knot's centre line, its tangent and a frame around it.
        set p [knotPoint $t]
        set q [knotPoint [expr {$t + 1e-3}]]
        set d [lmap a $q b $p {expr {$a - $b}}]
        set len [expr {sqrt([lindex $d 0]**2 + [lindex $d 1]**2 + [lindex $d 2]**2)}]
        set d [lmap a $d {expr {$a / $len}}]
        lassign [cross $d {0 0 1}] ax ay az
        set len [expr {sqrt($ax**2 + $ay**2 + $az**2)}]
        set a [list [expr {$ax / $len}] [expr {$ay / $len}] [expr {$az / $len}]]
        set b [cross $d $a]
        for {set j 0} {$j < $nv} {incr j} {
            set v [expr {2 * $pi * $j / $nv}]
            foreach c $p ca $a cb $b {
                lappend xyz [expr {$c + 0.28 * (cos($v) * $ca + sin($v) * $cb)}]
            }
        }
    }
    set faces {}
    for {set i 0} {$i < $nu} {incr i} {
        set i1 [expr {($i + 1) % $nu}]
        for {set j 0} {$j < $nv} {incr j} {
            set j1 [expr {($j + 1) % $nv}]
            set a [expr {$i * $nv + $j}]
            set b [expr {$i1 * $nv + $j}]
            set c [expr {$i1 * $nv + $j1}]
            set d [expr {$i * $nv + $j1}]
            lappend faces $a $b $c $a $c $d
        }
    }
    return [dict create vertices $xyz faces $faces]
}
proc knotPoint {t} {
    set r [expr {cos(3 * $t) + 2}]
    return [list [expr {$r * cos(2 * $t)}] [expr {$r * sin(2 * $t)}] [expr {-sin(3 * $t)}]]
}
proc cross {a b} {
    lassign $a ax ay az
    lassign $b bx by bz
    return [list [expr {$ay * $bz - $az * $by}] [expr {$az * $bx - $ax * $bz}] \
        [expr {$ax * $by - $ay * $bx}]]
}

if {$model eq ""} {
    set data [torusKnot]
    set name "a (3, 2) torus knot"
} elseif {[string match -nocase *.stl $model]} {
    set data [readStl $model]
    set name [file tail $model]
} else {
    set data [readObj $model]
    set name [file tail $model]
}

wm title . "Voxlane mesh viewer: $name"
voxlane .view -width 800 -height 600 -background {0.1 0.11 0.14}
pack .view -fill both -expand 1

# The data goes in as byte arrays: no Tcl list of faces is made for the widget to read.
set mesh [.view create mesh \
    -vertices [binary format f* [dict get $data vertices]] -vertexformat float32 \
    -faces [binary format i* [dict get $data faces]] -faceformat int32 \
    -smooth 1 -diffuse {0.55 0.7 0.9 1} -ambient {0.15 0.18 0.22 1} \
    -specular {0.5 0.5 0.5 1} -shininess 30 -edgecolor {0.1 0.15 0.25} -tags model]
::voxlane::navigate .view
update
.view transform -camera {} {lookat all}

# A head light at the eye and a dimmer one above it, which follow the camera, so that
# every side of the model is lit as it turns towards the eye.
set headLight [.view create light [.view cget -cameralocation] -diffuse {0.85 0.85 0.85 1}]
set topLight [.view create light {0 0 0} -diffuse {0.3 0.3 0.35 1}]
proc followCamera {} {
    set eye [.view cget -cameralocation]
    .view coords $::headLight $eye
    set up [lmap e $eye u [.view cget -cameraup] c [.view cget -cameracenter] {
        expr {$e + ($u * 2 + $e - $c)}
    }]
    .view coords $::topLight $up
}
followCamera
bind .view <<CameraChanged>> followCamera

set nVertex [expr {[llength [dict get $data vertices]] / 3}]
set nFace [expr {[llength [dict get $data faces]] / 3}]
.view create 2dtext {12 12} -anchor nw -color {1 0.95 0.6} -font {Helvetica 12} \
    -text "$name: $nVertex vertices, $nFace triangles"
set underText [.view create 2dtext {12 32} -anchor nw -color {0.8 0.85 0.9} \
    -font {Helvetica 11} -text ""]

# The face under the mouse, in the mesh's own numbering.
proc showUnder {x y} {
    set hit [.view pick $x $y]
    set text ""
    if {[dict exists $hit part]} {
        set text "face [dict get $hit part]"
        if {[dict exists $hit vertices]} { append text ", vertices [dict get $hit vertices]" }
    }
    .view itemconfigure $::underText -text $text
}
bind .view <Motion> {showUnder %x %y}

proc cycleStyle {} {
    set next [dict get {solid outline outline both both solid} [.view itemcget model -style]]
    .view itemconfigure model -style $next
}

# Saves what the view shows as a PNG file and returns the file name.
proc savePicture {file} {
    set photo [image create photo]
    ::voxlane::snapshot .view $photo
    $photo write $file -format png
    image delete $photo
    return $file
}

bind .view <Key-o> cycleStyle
bind .view <Key-p> {puts "saved [savePicture $pngFile]"}
focus .view

if {$headless} {
    update
    puts "Voxlane [package present Voxlane]: rendered $name ($nVertex vertices,\
        $nFace triangles) to [savePicture $pngFile]"
    exit 0
}
