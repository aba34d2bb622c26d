# navigate.tcl --
#
#   Mouse navigation for voxlane widgets:
#
#     voxlane::navigate pathName ?-speed degrees? ?-zoom factor? ?-style trackball|turntable?
#         ?-up {x y z}?
#     voxlane::navigate pathName -remove
#
#   Dragging with button 1 orbits the camera about its centre (-speed degrees per pixel,
#   default 0.5); shift-dragging or dragging with button 2 pans it across the view; the
#   wheel moves the eye towards the centre or away from it (by -zoom per step, default 0.9);
#   a double-click or the key "r" looks at all items. The orbit is a trackball by default:
#   the eye turns about the screen's axes. With -style turntable the up axis (-up, by
#   default the camera's -cameraup at the call) stays up on the screen: horizontal drags
#   turn the eye about that axis through the centre, vertical drags tilt it towards the
#   axis or away, stopping a degree short of either pole. Every move goes through the
#   widget's transform -camera subcommand, which refuses a camera that is not finite or
#   whose eye lies on its centre; the turntable then makes -cameraup its axis. -speed and
#   -zoom take numbers from 1e-37 to 1e37, so that the angles of any drag and the factors of
#   a step in and a step out are finite single-precision numbers. The bindings live on the
#   bind tag VoxlaneNavigate, which is added to the widget's bind tags, so they leave the
#   application's own bindings alone and -remove takes them away again. A move that the
#   camera cannot make (the transform fails, the widget's command is gone) leaves the
#   camera as it was and raises no background error; the settings of a widget are
#   forgotten when it is destroyed, also from a binding of the application's that runs
#   before the gesture's own, and nothing is remembered for it afterwards.

namespace eval ::voxlane {
    namespace export navigate
    variable navigate
    array set navigate {}
}

proc ::voxlane::navigate {w args} {
    variable navigate
    if {![winfo exists $w] || [winfo class $w] ne "Voxlane"} {
        return -code error "\"$w\" is not a voxlane widget"
    }
    if {$args eq "-remove"} {
        bindtags $w [lsearch -all -inline -not -exact [bindtags $w] VoxlaneNavigate]
        nav::forget $w
        return
    }
    set speed 0.5
    set zoom 0.9
    set style trackball
    set up [$w cget -cameraup]
    if {[llength $args] % 2} {
        return -code error "value for \"[lindex $args end]\" missing"
    }
    foreach {option value} $args {
        switch -exact -- $option {
            -speed - -zoom {
                # Not NaN, not infinite: "!(v > 0)" holds for NaN too.
                if {![string is double -strict $value] || !($value > 0) || $value == Inf} {
                    return -code error "expected a positive number for $option but got \"$value\""
                }
                # A wheel step out divides by the zoom factor, and the camera computes in
                # single precision: beyond these bounds a step's factor underflows or
                # overflows, and a drag's angle can leave the finite numbers.
                if {$value < 1e-37 || $value > 1e37} {
                    return -code error \
                        "expected a number from 1e-37 to 1e37 for $option but got \"$value\""
                }
                set [string range $option 1 end] $value
            }
            -style {
                if {$value ni {trackball turntable}} {
                    return -code error "bad style \"$value\": must be trackball or turntable"
                }
                set style $value
            }
            -up {
                if {[nav::direction $value] eq ""} {
                    return -code error \
                        "expected a direction of three numbers for -up but got \"$value\""
                }
                set up $value
            }
            default {
                return -code error \
                    "bad option \"$option\": must be -speed, -zoom, -style, -up or -remove"
            }
        }
    }
    set axis [nav::direction $up]
    if {$style eq "turntable" && $axis eq ""} {
        return -code error "the camera's up direction \"$up\" is no direction: give -up"
    }
    set navigate($w,speed) $speed
    set navigate($w,zoom) $zoom
    set navigate($w,style) $style
    set navigate($w,up) $axis
    if {"VoxlaneNavigate" ni [bindtags $w]} {
        bindtags $w [linsert [bindtags $w] 1 VoxlaneNavigate]
    }
    return
}

namespace eval ::voxlane::nav {
    # Drops every setting and pointer position kept for the widget.
    proc forget {w} {
        variable ::voxlane::navigate
        foreach key [array names navigate] {
            if {[string equal -length [string length $w,] $w, $key]} {
                unset navigate($key)
            }
        }
    }

    # Whether a gesture on the widget is served: the widget exists and has its settings. An
    # application's binding on the widget runs before the gesture's and may destroy it; its
    # Destroy binding has then forgotten the settings, and nothing is remembered again.
    proc active {w} {
        variable ::voxlane::navigate
        expr {[info exists navigate($w,style)] && [winfo exists $w]}
    }

    # Moves the camera by the transform, then sets the widget options given; when the
    # camera cannot be moved so (the transform fails, the widget's command is gone) it stays
    # where it is.
    proc camera {w transform args} {
        if {[catch {$w transform -camera {} $transform}]} return
        if {[llength $args]} { catch {$w configure {*}$args} }
    }

    # The degrees a drag over the pixels turns: finite, as -speed is at most 1e37.
    proc degrees {w pixels} {
        variable ::voxlane::navigate
        expr {$pixels * $navigate($w,speed)}
    }

    # The distance from the eye to the centre.
    proc distance {w} {
        lassign [$w cget -cameralocation] ex ey ez
        lassign [$w cget -cameracenter] cx cy cz
        expr {sqrt(($ex-$cx)**2 + ($ey-$cy)**2 + ($ez-$cz)**2)}
    }

    proc press {w x y} {
        variable ::voxlane::navigate
        if {![active $w]} return
        set navigate($w,x) $x
        set navigate($w,y) $y
        focus $w
    }

    # Returns the pointer's movement since the last event and remembers the new position.
    proc moved {w x y} {
        variable ::voxlane::navigate
        if {![info exists navigate($w,x)]} {
            set navigate($w,x) $x
            set navigate($w,y) $y
        }
        set d [list [expr {$x - $navigate($w,x)}] [expr {$y - $navigate($w,y)}]]
        set navigate($w,x) $x
        set navigate($w,y) $y
        return $d
    }

    # The unit vector along a list of three finite numbers, or "" for anything else (the
    # zero vector included).
    proc direction {v} {
        if {[catch {llength $v} n] || $n != 3} { return "" }
        foreach c $v {
            if {![string is double -strict $c] || $c != $c || abs($c) == Inf} { return "" }
        }
        lassign $v x y z
        set len [expr {sqrt($x*$x + $y*$y + $z*$z)}]
        if {!($len > 0) || $len == Inf} { return "" }
        list [expr {$x / $len}] [expr {$y / $len}] [expr {$z / $len}]
    }

    proc dot {a b} {
        lassign $a ax ay az
        lassign $b bx by bz
        expr {$ax*$bx + $ay*$by + $az*$bz}
    }

    # a + f * b for vectors a and b.
    proc addScaled {a f b} {
        lmap p $a q $b {expr {$p + $f * $q}}
    }

    proc cross {a b} {
        lassign $a ax ay az
        lassign $b bx by bz
        list [expr {$ay*$bz - $az*$by}] [expr {$az*$bx - $ax*$bz}] [expr {$ax*$by - $ay*$bx}]
    }

    # The transform that turns the eye about the up axis through the centre by -dx pixels
    # and tilts it by dy pixels towards the axis (a drag down lifts the eye, as the
    # trackball does), keeping it at least a degree from either pole; "" for a camera that
    # has no distance to turn at.
    proc turntable {w dx dy} {
        variable ::voxlane::navigate
        set u $navigate($w,up)
        set v [lmap e [$w cget -cameralocation] c [$w cget -cameracenter] {expr {$e - $c}}]
        set r [expr {sqrt([dot $v $v])}]
        if {!($r > 0) || $r == Inf} { return "" }
        # The horizontal direction of the eye; for an eye on the axis, the side opposite the
        # camera's up direction (where the screen's bottom edge lies).
        set h [direction [addScaled $v [expr {-[dot $v $u]}] $u]]
        if {$h eq ""} {
            set up [$w cget -cameraup]
            set h [direction [addScaled $up [expr {-[dot $up $u]}] $u]]
            if {$h eq ""} { set h [direction [cross $u {1 0 0}]] }
            if {$h eq ""} { set h [direction [cross $u {0 1 0}]] }
            set h [lmap c $h {expr {-$c}}]
        }
        set toDegrees [expr {180 / acos(-1)}]
        set cosTilt [expr {max(-1.0, min(1.0, [dot $v $u] / $r))}]
        set tilt [expr {acos($cosTilt) * $toDegrees}]
        set newTilt [expr {max(1.0, min(179.0, $tilt - [degrees $w $dy]))}]
        # Less than a full turn, so that the rotation the transform makes and the one
        # computed here agree however large the angle.
        set turn [expr {fmod(-[degrees $w $dx], 360.0)}]
        # The turn about u takes h to h' (Rodrigues' rotation; h is perpendicular to u); the
        # tilt then turns the eye in the plane of u and h', about u x h', away from u.
        set a [expr {$turn / $toDegrees}]
        set h [addScaled [lmap c $h {expr {$c * cos($a)}}] [expr {sin($a)}] [cross $u $h]]
        list move -center rotate $turn {*}$u rotate [expr {$newTilt - $tilt}] \
            {*}[cross $u $h] move center
    }

    proc orbit {w x y} {
        variable ::voxlane::navigate
        if {![active $w]} return
        lassign [moved $w $x $y] dx dy
        if {$dx == 0 && $dy == 0} return
        if {$navigate($w,style) eq "turntable"} {
            # Reading the camera fails once the widget's command is gone.
            if {[catch {turntable $w $dx $dy} transform] || $transform eq ""} return
            camera $w $transform -cameraup $navigate($w,up)
            return
        }
        camera $w [list orbitleft [degrees $w $dx] orbitup [degrees $w $dy]]
    }

    # Moves the camera across the view so that the scene follows the pointer.
    proc pan {w x y} {
        if {![active $w]} return
        lassign [moved $w $x $y] dx dy
        if {$dx == 0 && $dy == 0} return
        set h [winfo height $w]
        if {$h <= 0} return
        # A camera with coordinates that are not finite has no distance to pan by.
        if {[catch {
            expr {2.0 * [distance $w] * tan([$w cget -visibleangle] * 3.14159265358979 / 360.0) / $h}
        } perPixel]} return
        camera $w [list move left [expr {$dx * $perPixel}] move up [expr {$dy * $perPixel}]]
    }

    proc wheel {w steps} {
        variable ::voxlane::navigate
        if {![active $w]} return
        set f [expr {pow($navigate($w,zoom), $steps)}]
        camera $w [list movein $f]
    }

    proc home {w} {
        if {![active $w]} return
        camera $w {lookat all}
    }
}

bind VoxlaneNavigate <ButtonPress-1> {::voxlane::nav::press %W %x %y}
bind VoxlaneNavigate <ButtonPress-2> {::voxlane::nav::press %W %x %y}
bind VoxlaneNavigate <B1-Motion> {::voxlane::nav::orbit %W %x %y}
bind VoxlaneNavigate <Shift-B1-Motion> {::voxlane::nav::pan %W %x %y}
bind VoxlaneNavigate <B2-Motion> {::voxlane::nav::pan %W %x %y}
bind VoxlaneNavigate <Button-4> {::voxlane::nav::wheel %W 1}
bind VoxlaneNavigate <Button-5> {::voxlane::nav::wheel %W -1}
bind VoxlaneNavigate <MouseWheel> {::voxlane::nav::wheel %W [expr {%D > 0 ? 1 : -1}]}
bind VoxlaneNavigate <Double-Button-1> {::voxlane::nav::home %W}
bind VoxlaneNavigate <Key-r> {::voxlane::nav::home %W}
bind VoxlaneNavigate <Destroy> {::voxlane::nav::forget %W}
