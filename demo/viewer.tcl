# The Voxlane demo viewer.
#
#   wish viewer.tcl                       opens the viewer in a window
#   tclsh viewer.tcl -headless ?file.png? renders one frame to a PNG and exits
#
# The package is found through TCLLIBPATH or auto_path.
package require Tk
package require Voxlane

set headless [expr {[lsearch -exact $argv -headless] >= 0}]
set pngFile [file join [pwd] voxlane-demo.png]
foreach arg $argv {
    if {[string match *.png $arg]} { set pngFile [file normalize $arg] }
}

wm title . "Voxlane viewer"
voxlane .view -width 640 -height 480 -background {0.1 0.12 0.18}
pack .view -fill both -expand 1

# Saves what the view shows as a PNG file and returns the file name.
proc savePicture {file} {
    set photo [image create photo]
    ::voxlane::snapshot .view $photo
    $photo write $file -format png
    image delete $photo
    return $file
}

bind . <Key-p> {puts "saved [savePicture $pngFile]"}
update

if {$headless} {
    puts "Voxlane [package present Voxlane]: rendered the demo scene to [savePicture $pngFile]"
    destroy .
    exit 0
}
