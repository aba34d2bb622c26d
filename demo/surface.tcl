# The Voxlane surface demo: a colour-mapped, lit surface z = f(x, y) with axes whose tick
# values are label items that follow the camera, an orthographic toggle, multisampling
# where the display offers it, and a read-out of the surface point under the mouse.
#
#   wish surface.tcl                        opens the demo
#   tclsh surface.tcl -headless ?file.png?  renders the scene to a PNG file and exits
#
# Mouse: drag to orbit, shift-drag or middle-drag to pan, wheel to move in and out,
# double-click or "r" to look at everything; moving shows f under the mouse.
# Keys: "o" switches between the perspective and the orthographic view, "p" saves a
# 1600x1200 picture as a PNG file, "e" the view as PDF and SVG files beside it. The package is found through TCLLIBPATH or auto_path.
package require Tk
package require Voxlane

set headless [expr {[lsearch -exact $argv -headless] >= 0}]
if {$headless} {
    # No one is there to close an error dialog: report the error and stop.
    proc bgerror {message} {
        puts stderr $::errorInfo
        exit 1
    }
}
set pngFile [file join [pwd] voxlane-surface.png]
foreach arg $argv {
    if {[string match *.png $arg]} { set pngFile [file normalize $arg] }
}

wm title . "Voxlane surface"
set options {-width 800 -height 600 -background {0.1 0.1 0.13} -enablealpha 1
    -cameralocation {2.7 2.1 3.3} -cameracenter {0 -0.2 0}}
# Four samples per pixel where the display has them; the widget reports what it got.
if {[catch {voxlane .view -multisample 4 {*}$options}]} {
    destroy .view
    voxlane .view {*}$options
}
pack .view -fill both -expand 1

# The function shown: two bumps and a ripple over [-1.5, 1.5] x [-1.5, 1.5].
proc f {x y} {
    expr {0.7 * exp(-3.0 * (($x - 0.4) ** 2 + ($y - 0.3) ** 2))
          - 0.45 * exp(-4.0 * (($x + 0.6) ** 2 + ($y + 0.5) ** 2))
          + 0.08 * sin(3.0 * $x) * cos(2.0 * $y)}
}
set range 1.5
set fMin -0.5
set fMax 0.8

# A colour map from deep blue through green to yellow, for t from 0 to 1.
proc colourAt {t} {
    set stops {{0.0 0.18 0.10 0.42} {0.35 0.13 0.45 0.56} {0.65 0.25 0.72 0.42}
        {1.0 0.99 0.90 0.15}}
    set t [expr {min(1.0, max(0.0, $t))}]
    foreach a [lrange $stops 0 end-1] b [lrange $stops 1 end] {
        lassign $a ta ra ga ba
        lassign $b tb rb gb bb
        if {$t <= $tb} {
            set u [expr {($t - $ta) / ($tb - $ta)}]
            return [list [expr {$ra + $u * ($rb - $ra)}] [expr {$ga + $u * ($gb - $ga)}] \
                        [expr {$ba + $u * ($bb - $ba)}]]
        }
    }
}

# The surface: n x n quadrilaterals; the world's y axis carries f, the x and z axes x and y.
set n 40
set faces {}
set colours {}
for {set i 0} {$i < $n} {incr i} {
    for {set j 0} {$j < $n} {incr j} {
        set face {}
        foreach {di dj} {0 0 0 1 1 1 1 0} {
            set x [expr {-$range + 2.0 * $range * ($i + $di) / $n}]
            set y [expr {-$range + 2.0 * $range * ($j + $dj) / $n}]
            set h [f $x $y]
            lappend face $x $h $y
            lappend colours [colourAt [expr {($h - $fMin) / ($fMax - $fMin)}]]
        }
        lappend faces $face
    }
}
.view create polygon {*}$faces -colors $colours -smooth 1 -specular {0.3 0.3 0.3 1} \
    -shininess 30 -tags surface

# Axes along the surface's back edges, with tick values as labels at the ticks.
set base [expr {$fMin - 0.05}]
set r $range
.view create line [list -$r $base $r $r $base $r] -color {0.8 0.8 0.8} -tags axes
.view create line [list -$r $base $r -$r $base -$r] -color {0.8 0.8 0.8} -tags axes
.view create line [list -$r $base -$r -$r $fMax -$r] -color {0.8 0.8 0.8} -tags axes
foreach v {-1.5 -1.0 -0.5 0.0 0.5 1.0 1.5} {
    .view create line [list $v $base $r $v $base [expr {$r + 0.08}]] -color {0.8 0.8 0.8} \
        -tags axes
    .view create label [list $v $base [expr {$r + 0.1}]] -text $v -anchor n -offset {0 2} \
        -font {Helvetica 9} -color {0.85 0.85 0.85} -occlude 1 -tags ticks
    .view create line [list -$r $base $v [expr {-$r - 0.08}] $base $v] -color {0.8 0.8 0.8} \
        -tags axes
    # The y axis's last tick lies at the corner where the x axis starts, and its value
    # would crowd the x axis's first: the corner shows the x value only.
    if {$v == $r} continue
    .view create label [list [expr {-$r - 0.1}] $base $v] -text $v -anchor e -offset {-2 0} \
        -font {Helvetica 9} -color {0.85 0.85 0.85} -occlude 1 -tags ticks
}
foreach v {-0.4 0.0 0.4 0.8} {
    .view create line [list -$r $v -$r [expr {-$r - 0.08}] $v -$r] -color {0.8 0.8 0.8} \
        -tags axes
    .view create label [list [expr {-$r - 0.1}] $v -$r] -text $v -anchor e -offset {-2 0} \
        -font {Helvetica 9} -color {0.85 0.85 0.85} -occlude 1 -tags ticks
}
.view create label [list 0 $base [expr {$r + 0.45}]] -text x -font {Helvetica 12 bold} \
    -color {1 0.6 0.5} -tags ticks
.view create label [list [expr {-$r - 0.45}] $base 0] -text y -font {Helvetica 12 bold} \
    -color {0.6 1 0.6} -tags ticks
.view create label [list -$r [expr {$fMax + 0.15}] -$r] -text "f(x, y)" \
    -font {Helvetica 12 bold} -color {0.6 0.8 1} -tags ticks

.view create light {3 6 4} -diffuse {0.9 0.9 0.85} -specular {1 1 1} -tags lights
.view create light {-2 1 -3} -horizon 1 -diffuse {0.25 0.25 0.35} -specular {0 0 0} \
    -tags lights

# The point under the mouse: a marker label on the surface and a read-out in the overlay.
set marker [.view create label {0 0 0} -text "+" -font {Helvetica 14 bold} -color white \
    -hidden 1 -layer 3]
.view create 2dpolygon {8 8 250 8 250 52 8 52} -color {0 0 0 0.55} -tags hud
set readout [.view create text {16 14} -anchor nw -color {1 0.95 0.6} -font {Helvetica 11} \
    -tags hud -layer 2 -text "move the mouse over the surface"]
set help [.view create text {12 588} -anchor sw -color {0.8 0.8 0.8} -font {Helvetica 10} \
    -tags hud -layer 2]

proc updateHelp {} {
    global help
    set view "o: [.view cget -projection] view"
    set samples "samples per pixel: [.view cget -multisample]"
    .view itemconfigure $help -text "$view   p: save a PNG   $samples"
}

# The surface point under window point (x, y) as {x y f}, or "" where the surface is not
# under it: the nearest surface face that pick reports there.
proc surfaceAt {wx wy} {
    foreach hit [.view pick $wx $wy -all] {
        if {"surface" in [.view gettags [dict get $hit id]]} {
            lassign [dict get $hit point] x h y
            return [list $x $y [f $x $y]]
        }
    }
    return ""
}

proc hover {wx wy} {
    global marker readout
    set hit [surfaceAt $wx $wy]
    if {$hit eq ""} {
        .view itemconfigure $marker -hidden 1
        .view itemconfigure $readout -text "move the mouse over the surface"
    } else {
        lassign $hit x y v
        .view coords $marker [list $x $v $y]
        .view itemconfigure $marker -hidden 0
        .view itemconfigure $readout -text [format "x = %.3f   y = %.3f\nf(x, y) = %.4f" $x $y $v]
    }
}
bind .view <Motion> {hover %x %y}

proc toggleProjection {} {
    set p [.view cget -projection]
    .view configure -projection [expr {$p eq "perspective" ? "orthographic" : "perspective"}]
    updateHelp
}

# Saves the view as a PNG file of w x h pixels and returns the file name.
proc savePicture {file {w 1600} {h 1200}} {
    set photo [image create photo]
    ::voxlane::snapshot .view $photo -width $w -height $h
    $photo write $file -format png
    image delete $photo
    return $file
}

voxlane::navigate .view
bind .view <Key-o> toggleProjection
bind .view <Key-p> {puts "saved [savePicture $pngFile]"}
bind .view <Key-e> {foreach ext {pdf svg} {::voxlane::export .view [file rootname $pngFile].$ext}}
focus .view
update
updateHelp

if {$headless} {
    # Show the read-out for a point near the view's middle, as a hover would.
    event generate .view <Motion> -x 420 -y 330
    update
    puts "Voxlane [package present Voxlane]: rendered the surface demo to\
        [savePicture $pngFile [winfo width .view] [winfo height .view]]"
    exit 0
}
