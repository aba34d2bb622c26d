# The Voxlane scatter demo: three clouds of round points coloured by their distance from
# the origin, the path of a random walk through them, axes with a grid, a colour bar, a
# legend and a title, and a read-out of the point under the mouse.
#   wish scatter.tcl                        opens the demo
#   tclsh scatter.tcl -headless ?file.png?  renders the scene to a PNG file and exits
# Mouse: voxlane::navigate's turntable. Keys: "o" perspective/orthographic, "p" saves a PNG.
package require Tk
package require Voxlane

set headless [expr {"-headless" in $argv}]
# Headless, no one can close an error dialog: report the error and stop.
if {$headless} { proc bgerror {message} { puts stderr $::errorInfo; exit 1 } }
set pngFile [lindex [lsearch -all -inline -glob $argv *.png] end]
set pngFile [file normalize [expr {$pngFile eq "" ? "voxlane-scatter.png" : $pngFile}]]

wm title . "Voxlane scatter"
voxlane .view -width 800 -height 600 -background {0.08 0.08 0.1} -enablealpha 1 \
    -cameraup {0 0 1} -cameralocation {7 -9 6} -cameracenter {0 0 0}
pack .view -fill both -expand 1

# Three clouds about their centres, the same on every run.
expr {srand(7)}
proc gauss {} { expr {sqrt(-2.0 * log(1.0 - rand())) * cos(6.283185307 * rand())} }
set points {}
set values {}
foreach {cx cy cz spread} {-1.5 -1 0.5 0.5  1.5 0.5 1.5 0.7  0 1.5 -1 0.4} {
    for {set i 0} {$i < 120} {incr i} {
        set p [list [expr {$cx + $spread * [gauss]}] [expr {$cy + $spread * [gauss]}] \
            [expr {$cz + $spread * [gauss]}]]
        lappend points {*}$p
        lappend values [expr {sqrt([::tcl::mathop::+ {*}[lmap v $p { expr {$v * $v} }]])}]
    }
}
set walk {0 0 0}
for {set i 0} {$i < 60} {incr i} {
    lappend walk {*}[lmap v [lrange $walk end-2 end] { expr {$v + 0.15 * [gauss]} }]
}
set cloud [voxlane::scatter .view $points -values $values -size 7 -colormap plasma]
voxlane::lineplot .view $walk -color {0.4 0.9 1} -width 2
voxlane::axes .view -grid 1
voxlane::colorbar .view -label "distance"
voxlane::title .view "Three clouds and a walk"
voxlane::legend .view {{"cloud points" {0.94 0.55 0.3}} {"random walk" {0.4 0.9 1}}} \
    -corner sw

# The point under the mouse, in a read-out at the top left.
set readout [.view create text {12 12} -anchor nw -color {1 0.95 0.6} -font {Helvetica 11}]
proc hover {wx wy} {
    set hit [.view pick $wx $wy]
    if {$hit eq "" || [dict get $hit id] != $::cloud} {
        .view itemconfigure $::readout -text "move the mouse over a point"
        return
    }
    set i [dict get $hit part]
    .view itemconfigure $::readout -text [format "point %d: %.2f %.2f %.2f\ndistance %.3f" \
        $i {*}[lrange $::points [expr {3 * $i}] [expr {3 * $i + 2}]] [lindex $::values $i]]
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
}
bind .view <Key-p> {puts "saved [savePicture $pngFile]"}
focus .view
hover -1 -1
update
if {$headless} {
    # The read-out of the first point, as a hover over it shows it.
    lassign [.view projection {*}[lrange $points 0 2]] x y
    event generate .view <Motion> -x [expr {round($x)}] -y [expr {round($y)}]
    update
    puts "Voxlane [package present Voxlane]: rendered the scatter demo to\
        [savePicture $pngFile [winfo width .view] [winfo height .view]]"
    exit 0
}
