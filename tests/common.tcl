# Set-up shared by every test file: tcltest, Tk and the package from TCLLIBPATH, and the
# resource counts at the start, which every file checks again once it has cleaned up.
package require tcltest 2
namespace import -force ::tcltest::*
package require Tk
package require Voxlane
wm geometry . 400x300+0+0
update

set ::vxlAllocStart [voxlane_alloc]

# Destroys every window the tests left and lets pending idle work run.
proc vxlCleanup {} {
    foreach w [winfo children .] { destroy $w }
    update
}

# The last test of every file: all resources the file took have been given back.
proc vxlCheckBalanced {prefix} {
    test $prefix-balanced {every resource taken by this file is released} -body {
        vxlCleanup
        voxlane_alloc
    } -result $::vxlAllocStart
}

# Tk's own messages, whose wording Tk 9 changed: the message of a bad screen distance, as
# Tk's screen distances give it, and the message of a bad value of an option that may also
# be empty, given in Tk 8.6's words and returned in the running Tk's (Tk 9 names the empty
# value among what it expected).
proc vxlTkDistanceMessage {value} {
    catch {winfo pixels . $value} message
    return $message
}
proc vxlTkNullOkMessage {message} {
    if {![package vsatisfies [package provide Tk] 9-]} { return $message }
    if {[regexp {^bad screen distance (".*")$} $message -> value]} {
        return "expected screen distance or \"\" but got $value"
    }
    if {[regexp {^expected (.*) but got (".*")$} $message -> what value]} {
        return "expected $what or \"\" but got $value"
    }
    if {[regexp {^(bad \S+ ".*": must be .*), or (\S+)$} $message -> head last]} {
        return "$head, $last, or \"\""
    }
    return $message
}

# Reads the widget's picture with ::voxlane::snapshot into a photo of its own and returns
# the colour at (x, y) as a list of red, green and blue.
proc vxlPixel {w x y} {
    set photo [image create photo]
    ::voxlane::snapshot $w $photo
    set rgb [$photo get $x $y]
    image delete $photo
    return $rgb
}

# 1 when two colours differ by at most tol in every component.
proc vxlColorNear {a b {tol 3}} {
    foreach x $a y $b {
        if {abs($x - $y) > $tol} { return 0 }
    }
    return 1
}

# The colours of the widget's picture along one row y, from column x0 on, for count pixels.
proc vxlSnapshotRows {w x0 y {count 200}} {
    set photo [image create photo]
    ::voxlane::snapshot $w $photo
    set row {}
    for {set x $x0} {$x < $x0 + $count && $x < [image width $photo]} {incr x} {
        lappend row [$photo get $x $y]
    }
    image delete $photo
    return $row
}

# The bounding rectangle {x1 y1 x2 y2} of the pixels of the widget's picture that differ from
# the background colour (by more than 24 in a component), or {} when there are none.
proc vxlInkBox {w {background {0 0 128}}} {
    set photo [image create photo]
    ::voxlane::snapshot $w $photo
    set box {}
    for {set y 0} {$y < [image height $photo]} {incr y} {
        for {set x 0} {$x < [image width $photo]} {incr x} {
            if {![vxlColorNear [$photo get $x $y] $background 24]} {
                if {$box eq ""} {
                    set box [list $x $y $x $y]
                } else {
                    lassign $box x1 y1 x2 y2
                    set box [list [expr {min($x1,$x)}] [expr {min($y1,$y)}] \
                        [expr {max($x2,$x)}] [expr {max($y2,$y)}]]
                }
            }
        }
    }
    image delete $photo
    return $box
}

# The widget's whole picture, read with ::voxlane::snapshot, as the photo's data.
proc vxlPicture {w} {
    set photo [image create photo]
    ::voxlane::snapshot $w $photo
    set data [$photo data]
    image delete $photo
    return $data
}
