# A full redraw with 1,000 visible 2dtext items against one with 1,000 2dpolygon items of
# the same boxes, and the text redraw after a camera move (the cached bitmaps are kept);
# then 1,000 label items at 3-D points that project to the same places, without and with
# -occlude (the first occluding label reads the depth buffer once for the redraw).
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/overlay_bench.tcl
package require Tk
package require Voxlane

source [file join [file dirname [info script]] benchlib.tcl]

voxlane .w -width 800 -height 600
pack .w
update
font create benchFont -family Helvetica -size 10
set w [font measure benchFont "000"]
set h [font metrics benchFont -linespace]
# 32 columns of 32 rows of labels that do not overlap.
for {set i 0} {$i < 1000} {incr i} {
    set x [expr {10 + ($i % 32) * ($w + 3)}]
    set y [expr {10 + ($i / 32) * ($h + 2)}]
    .w create text [list $x $y] -text [format "%03d" $i] -anchor nw -font benchFont \
        -tags text
    .w create 2dpolygon [list $x $y [expr {$x + $w}] $y [expr {$x + $w}] [expr {$y + $h}] \
        $x [expr {$y + $h}]] -tags poly -hidden 1
}
update
set redraw {.w configure -background black; update idletasks}
set text [perCall $redraw]
set moved [perCall {.w transform -camera {} {orbitleft 1}; update idletasks}]
.w itemconfigure text -hidden 1
.w itemconfigure poly -hidden 0
update
set poly [perCall $redraw]
puts [format "1000 texts: %.0f us; after camera moves: %.0f us; 1000 2dpolygons: %.0f us;\
    text/polygon %.2f" $text $moved $poly [expr {$text / $poly}]]

.w delete all
.w configure -cameralocation {0 0 1} -cameracenter {0 0 0} -cameraup {0 1 0}
for {set i 0} {$i < 1000} {incr i} {
    set x [expr {10 + ($i % 32) * ($w + 3)}]
    set y [expr {10 + ($i / 32) * ($h + 2)}]
    .w create text [list $x $y] -text [format "%03d" $i] -anchor nw -font benchFont \
        -tags text
    .w create label [.w projection $x $y] -text [format "%03d" $i] -anchor nw \
        -font benchFont -tags label -hidden 1
}
update
set text [perCall $redraw]
.w itemconfigure text -hidden 1
.w itemconfigure label -hidden 0
update
set label [perCall $redraw]
.w itemconfigure label -occlude 1
update
set occluded [perCall $redraw]
puts [format "1000 texts: %.0f us; 1000 labels: %.0f us, with -occlude: %.0f us;\
    label/text %.2f, with -occlude %.2f" $text $label $occluded [expr {$label / $text}] \
    [expr {$occluded / $text}]]
exit
