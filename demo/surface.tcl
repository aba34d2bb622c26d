# The Voxlane surface demo: a lit surface z = f(x, y) coloured by height, with axes, colour
# bar and title, a read-out of f under the mouse, multisampling where the display has it.
#   wish surface.tcl                        opens the demo
#   tclsh surface.tcl -headless ?file.png?  renders the scene to a PNG file and exits
# Mouse: voxlane::navigate's turntable. Keys: "o" perspective/orthographic, "p" saves a PNG,
# "e" the view as PDF and SVG files beside it.
package require Tk
package require Voxlane

set headless [expr {"-headless" in $argv}]
# Headless, no one can close an error dialog: report the error and stop.
if {$headless} { proc bgerror {message} { puts stderr $::errorInfo; exit 1 } }
set pngFile [lindex [lsearch -all -inline -glob $argv *.png] end]
set pngFile [file normalize [expr {$pngFile eq "" ? "voxlane-surface.png" : $pngFile}]]

wm title . "Voxlane surface"
set options {-width 800 -height 600 -background {0.1 0.1 0.13} -enablealpha 1
    -cameraup {0 0 1} -cameralocation {2.9 3.5 2.6} -cameracenter {0 0 -0.2}}
# Four samples per pixel where the display has them.
if {[catch {voxlane .view -multisample 4 {*}$options}]} {
    destroy .view
    voxlane .view {*}$options
}
pack .view -fill both -expand 1

# Two bumps and a ripple over [-1.5, 1.5]^2.
proc f {x y} {
    expr {0.7 * exp(-3.0 * (($x - 0.4) ** 2 + ($y - 0.3) ** 2))
          - 0.45 * exp(-4.0 * (($x + 0.6) ** 2 + ($y + 0.5) ** 2))
          + 0.08 * sin(3.0 * $x) * cos(2.0 * $y)}
}
set xs [lmap i [lsearch -all [lrepeat 41 0] 0] { expr {-1.5 + 3.0 * $i / 40} }]
voxlane::surface .view [lmap y $xs { lmap x $xs { f $x $y } }] -x $xs -y $xs -tags surface
set axes [voxlane::axes .view -zlabel "f(x, y)" -grid 1]
# Tick values hide behind the surface where it covers them.
.view itemconfigure "$axes && type(label)" -occlude 1
voxlane::colorbar .view -label f
voxlane::title .view "Two bumps and a ripple"
.view create light {3 4 6} -diffuse {0.9 0.9 0.85} -specular white
.view create light {-2 -3 1} -horizon 1 -diffuse {0.25 0.25 0.35} -specular black

# A marker and a read-out of the surface point under the mouse; a line of help.
set marker [.view create label {0 0 0} -text + -font {Helvetica 14 bold} -hidden 1 -layer 3]
.view create 2dpolygon {8 8 250 8 250 52 8 52} -color {0 0 0 0.55}
set readout [.view create text {16 14} -anchor nw -color {1 0.95 0.6} -font {Helvetica 11} \
    -layer 2]
set help [.view create text {12 588} -anchor sw -color {0.8 0.8 0.8} -font {Helvetica 10}]
proc showHelp {} {
    .view itemconfigure $::help -text "o: [.view cget -projection]   p: save a PNG   e: PDF and SVG  \
        samples per pixel: [.view cget -multisample]"
}
proc hover {wx wy} {
    .view itemconfigure $::marker -hidden 1
    .view itemconfigure $::readout -text "move the mouse over the surface"
    foreach hit [.view pick $wx $wy -all] {
        if {"surface" ni [.view gettags [dict get $hit id]]} continue
        lassign [dict get $hit point] x y
        .view coords $::marker [list $x $y [f $x $y]]
        .view itemconfigure $::marker -hidden 0
        .view itemconfigure $::readout \
            -text [format "x = %.3f   y = %.3f\nf(x, y) = %.4f" $x $y [f $x $y]]
        return
    }
}
# Saves a w x h picture of the view as a PNG file; returns its name.
proc savePicture {file {w 1600} {h 1200}} {
    ::voxlane::snapshot .view [set photo [image create photo]] -width $w -height $h
    $photo write $file -format png
    image delete $photo
    return $file
}

voxlane::navigate .view -style turntable
bind .view <Motion> {hover %x %y}
bind .view <Key-o> {
    .view configure -projection [dict get {perspective orthographic orthographic perspective} \
        [.view cget -projection]]
    showHelp
}
bind .view <Key-p> {puts "saved [savePicture $pngFile]"}
bind .view <Key-e> {foreach ext {pdf svg} {::voxlane::export .view [file rootname $pngFile].$ext}}
focus .view
hover -1 -1
showHelp
update
if {$headless} {
    # The read-out of a point near the middle.
    event generate .view <Motion> -x 420 -y 330
    update
    puts "Voxlane [package present Voxlane]: rendered the surface demo to\
        [savePicture $pngFile [winfo width .view] [winfo height .view]]"
    exit 0
}
