# The Voxlane demo viewer: a lit, smooth-shaded torus, a textured cube, coordinate axes
# with labels, a point cloud and two lights, with a 2-D overlay showing the frame time and
# the item under the mouse, with the face, segment or point hit and where.
#
#   wish viewer.tcl                        opens the viewer
#   tclsh viewer.tcl -headless ?file.png?  renders the scene to a PNG file and exits
#
# Mouse: drag to orbit, shift-drag or middle-drag to pan, wheel to move in and out,
# double-click or "r" to look at everything, click an item to highlight it.
# Keys: "o" toggles the polygons' outline style, "p" saves the view as a PNG file, "e"
# exports it as PDF and SVG files beside it.
# The package is found through TCLLIBPATH or auto_path.
package require Tk
package require Voxlane

set headless [expr {[lsearch -exact $argv -headless] >= 0}]
set pngFile [file join [pwd] voxlane-demo.png]
foreach arg $argv {
    if {[string match *.png $arg]} { set pngFile [file normalize $arg] }
}

wm title . "Voxlane viewer"
voxlane .view -width 800 -height 600 -background {0.08 0.09 0.14} \
    -cameralocation {3.2 2.6 5.2} -cameracenter {0.7 0 0}
pack .view -fill both -expand 1

# A torus of 64 x 32 quadrilateral faces around the y axis.
proc torus {R r nu nv} {
    set pi [expr {acos(-1)}]
    set faces {}
    for {set i 0} {$i < $nu} {incr i} {
        for {set j 0} {$j < $nv} {incr j} {
            set face {}
            foreach {di dj} {0 0 1 0 1 1 0 1} {
                set u [expr {2 * $pi * (($i + $di) % $nu) / $nu}]
                set v [expr {2 * $pi * (($j + $dj) % $nv) / $nv}]
                lappend face [expr {($R + $r * cos($v)) * cos($u)}] [expr {$r * sin($v)}] \
                    [expr {($R + $r * cos($v)) * sin($u)}]
            }
            lappend faces $face
        }
    }
    return $faces
}
.view create polygon [torus 1.0 0.35 64 32] -smooth 1 -tags {torus solid} \
    -diffuse {0.85 0.45 0.15 1} -ambient {0.3 0.15 0.05 1} -specular {0.6 0.6 0.6 1} \
    -shininess 40 -color {0.85 0.45 0.15}

# The cube's texture, made here: a checkerboard with a diagonal stripe.
image create photo cubeTexture -width 64 -height 64
for {set y 0} {$y < 64} {incr y} {
    set row {}
    for {set x 0} {$x < 64} {incr x} {
        if {abs($x - $y) < 4} {
            lappend row #f0c030
        } elseif {(($x / 16) + ($y / 16)) % 2} {
            lappend row #2a6fd0
        } else {
            lappend row #e8eef8
        }
    }
    cubeTexture put [list $row] -to 0 $y
}
proc cube {cx cy cz s} {
    set faces {}
    foreach {axis sign} {x 1 x -1 y 1 y -1 z 1 z -1} {
        set face {}
        foreach {a b} {-1 -1 1 -1 1 1 -1 1} {
            switch $axis {
                x { set p [list $sign [expr {$a * $sign}] $b] }
                y { set p [list [expr {$a * $sign}] $sign $b] }
                z { set p [list $a $b $sign] }
            }
            lassign $p px py pz
            lappend face [expr {$cx + $s * $px}] [expr {$cy + $s * $py}] [expr {$cz + $s * $pz}]
        }
        lappend faces $face
    }
    return $faces
}
.view create polygon [cube 2.4 0.2 0.0 0.45] -teximage cubeTexture -tags {cube solid} \
    -diffuse {1 1 1 1} -ambient {0.4 0.4 0.4 1}

# Coordinate axes with labels that follow their tips.
foreach {axis tip colour} {x {1.6 0 0} {1 0.3 0.3} y {0 1.6 0} {0.3 1 0.3} z {0 0 1.6} {0.4 0.6 1}} {
    .view create line [concat 0 0 0 $tip] -color $colour -width 2 -tags axes
    set label($axis) [.view create text {0 0} -text $axis -color $colour \
        -font {Helvetica 14 bold} -anchor sw -tags hud]
    set labelTip($axis) $tip
}

# A point cloud on a shell around the scene.
expr {srand(7)}
set cloud {}
for {set i 0} {$i < 600} {incr i} {
    set z [expr {2 * rand() - 1}]
    set t [expr {2 * acos(-1) * rand()}]
    set rr [expr {3.0 * sqrt(1 - $z * $z)}]
    lappend cloud [expr {0.7 + $rr * cos($t)}] [expr {3.0 * $z}] [expr {$rr * sin($t)}]
}
.view create point $cloud -color {0.6 0.8 1.0} -width 2 -tags cloud

# Two lights: a warm positional one and a cool one at the horizon.
.view create light {4 5 6} -diffuse {1 0.95 0.85} -specular {1 1 1} -tags lights
.view create light {-1 0.4 0.2} -horizon 1 -diffuse {0.25 0.3 0.45} -specular {0 0 0} \
    -tags lights

# The overlay: a panel with the frame time and what lies under the mouse.
.view create 2dpolygon {8 8 470 8 470 58 8 58} -color {0 0 0 0.55} -tags hud -layer 1
set frameText [.view create text {16 16} -anchor nw -color white -font {Helvetica 11} \
    -text "frame: -" -tags hud -layer 2]
set underText [.view create text {16 36} -anchor nw -color {1 0.9 0.5} -font {Helvetica 11} \
    -text "under the mouse: nothing" -tags hud -layer 2]
.view configure -enablealpha 1

voxlane::navigate .view

# Puts the axis labels at the projections of the axes' tips.
proc placeLabels {} {
    global label labelTip
    foreach axis {x y z} {
        lassign [.view projection {*}$labelTip($axis)] px py
        .view coords $label($axis) [list [expr {$px + 4}] [expr {$py - 2}]]
    }
}

# Draws the scene now (a redraw a camera move left pending, or a full one) and shows how
# long the frame took.
proc timedRedraw {} {
    global frameText
    .view configure -background [.view cget -background]
    set us [lindex [time {update idletasks}] 0]
    .view itemconfigure $frameText -text [format "frame: %.1f ms" [expr {$us / 1000.0}]]
}

# The labels follow the camera and the window's size.
bind .view <<CameraChanged>> placeLabels
bind .view <Configure> {+placeLabels}
# The frame time is taken after the navigation bindings have moved the camera: from a bind
# tag that comes after theirs, so that the redraw timed is the one the move asked for.
bindtags .view [linsert [bindtags .view] [expr {[lsearch [bindtags .view] Voxlane] + 1}] \
    ViewerFrameTime]
foreach event {<B1-Motion> <Shift-B1-Motion> <B2-Motion> <Button-4> <Button-5> <MouseWheel>} {
    bind ViewerFrameTime $event timedRedraw
}

# What the pick at a window point found: the item, the part hit and the world point.
proc describe {x y} {
    set hit [.view pick $x $y]
    if {$hit eq ""} { return nothing }
    set id [dict get $hit id]
    set type [.view type $id]
    set tags [lsearch -all -inline -not -regexp [.view gettags $id] {^(solid|current)$}]
    set part [dict get {polygon face line segment point point} $type]
    return [format "%s %d (%s), %s %d at %s" $type $id $tags $part [dict get $hit part] \
        [lmap v [dict get $hit point] {format %.2f $v}]]
}
proc showUnder {text} {
    .view itemconfigure $::underText -text "under the mouse: $text"
}

# The scene's items (not the panel) report themselves while they are the current item.
foreach tag {solid axes cloud} {
    .view bind $tag <Enter> {showUnder [describe %x %y]}
    .view bind $tag <Motion> {showUnder [describe %x %y]}
    .view bind $tag <Leave> {showUnder nothing}
}

# Clicking an item (without dragging) highlights it; the next click restores it.
set highlight {}
set pressAt {}
bind .view <ButtonPress-1> {+set pressAt [list %x %y]}
foreach tag {solid axes cloud} {
    .view bind $tag <ButtonRelease-1> {
        if {[list %x %y] eq $pressAt} { highlight [.view find current] }
    }
}
bind .view <ButtonRelease-1> {+
    if {[list %x %y] eq $pressAt && [.view find {current && (solid || axes || cloud)}] eq ""} {
        highlight {}
    }
}
proc highlight {id} {
    global highlight
    foreach {old option value} $highlight {
        catch {.view itemconfigure $old $option $value}
    }
    set highlight {}
    if {$id eq ""} return
    set options [expr {[.view type $id] eq "polygon" ? {-diffuse -color} : {-color}}]
    foreach option $options {
        lappend highlight $id $option [.view itemcget $id $option]
        .view itemconfigure $id $option {1 1 0.2 1}
    }
}

proc toggleOutline {} {
    foreach id [.view find solid] {
        set style [expr {[.view itemcget $id -style] eq "solid" ? "outline" : "solid"}]
        .view itemconfigure $id -style $style
    }
}

# Saves what the view shows as a PNG file and returns the file name.
proc savePicture {file} {
    set photo [image create photo]
    ::voxlane::snapshot .view $photo
    $photo write $file -format png
    image delete $photo
    return $file
}

bind .view <Key-o> toggleOutline
bind .view <Key-p> {puts "saved [savePicture $pngFile]"}
# The vector pictures, for papers: the same view with texts as text.
proc exportPicture {file} {
    foreach ext {pdf svg} {
        ::voxlane::export .view [file rootname $file].$ext -title "Voxlane viewer"
    }
    return "[file rootname $file].pdf and .svg"
}
bind .view <Key-e> {puts "saved [exportPicture $pngFile]"}
focus .view

update
placeLabels
if {$headless} {
    update
    timedRedraw
    puts "Voxlane [package present Voxlane]: rendered the demo scene to [savePicture $pngFile]"
    exit 0
}
