# The Voxlane demo viewer.
#
#   wish viewer.tcl            opens the viewer in a window
#   tclsh viewer.tcl -headless renders one frame without user interaction and exits
#
# The package is found through TCLLIBPATH or auto_path.
package require Tk
package require Voxlane

set headless [expr {[lsearch -exact $argv -headless] >= 0}]

wm title . "Voxlane viewer"
voxlane .view -width 640 -height 480 -background {0.1 0.12 0.18}
pack .view -fill both -expand 1
update

if {$headless} {
    puts "Voxlane [package present Voxlane]: rendered a [winfo width .view]x[winfo height .view]\
        view"
    destroy .
    exit 0
}
