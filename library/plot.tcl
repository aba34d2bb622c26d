# plot.tcl --
#
#   A plotting layer for voxlane widgets, made of the widget's own items:
#
#     voxlane::ticks min max ?n?
#     voxlane::axes pathName ?options?          returns the tag of its items
#     voxlane::colorbar pathName ?options?      returns the tag of its items
#     voxlane::title pathName text ?options?    returns the id of its 2dtext
#     voxlane::legend pathName entries ?options?  returns the tag of its items
#     voxlane::surface pathName zRows ?options? returns the id of the item
#     voxlane::scatter pathName xyzList ?options?  returns the id of the item
#     voxlane::lineplot pathName xyzList ?options? returns the id of the item
#
#   The plot items (surface, scatter, lineplot) are remembered per widget with their world
#   box, their value range and their colour map, so that axes find the box and colour bars
#   the range and the map without being told. Axes, colour bars, titles and legends are
#   laid out again whenever the widget is resized (<Configure>), and axes also whenever the
#   camera changed (<<CameraChanged>>): the bind tag VoxlanePlot, added to the widget's bind
#   tags, carries these bindings and leaves the application's alone. Deleting the items of
#   a tag that one of these commands returned ends its layout; destroying the widget forgets
#   everything kept for it.
#
#   Colours of a named colour map come from ::voxlane::colormap get NAME N when that command
#   exists, and otherwise from four-stop approximations of the same maps kept here.

namespace eval ::voxlane {
    namespace export ticks axes colorbar title legend surface scatter lineplot
}

namespace eval ::voxlane::plot {
    # Per widget $w: $w,layouts the list of layout records (the tag or id of each, with
    # its kind), $w,data a dict of plot item id -> {box vrange colormap}, and per layout
    # $w,$key,* its settings. count numbers the tags made.
    variable state
    array set state {}
    variable count 0

    # The colour maps known without ::voxlane::colormap, four stops each, evenly spaced.
    variable ramps {
        viridis {{0.267 0.005 0.329} {0.191 0.407 0.556} {0.208 0.719 0.473}
            {0.993 0.906 0.144}}
        plasma {{0.050 0.030 0.528} {0.610 0.090 0.620} {0.940 0.460 0.330}
            {0.940 0.975 0.131}}
        inferno {{0.001 0.000 0.014} {0.470 0.110 0.430} {0.930 0.410 0.150}
            {0.988 0.998 0.645}}
        magma {{0.001 0.000 0.014} {0.450 0.120 0.500} {0.980 0.440 0.370}
            {0.987 0.991 0.750}}
        cividis {{0.000 0.135 0.305} {0.400 0.420 0.440} {0.700 0.660 0.450}
            {0.995 0.909 0.217}}
        turbo {{0.190 0.072 0.232} {0.160 0.780 0.870} {0.870 0.870 0.200}
            {0.480 0.016 0.011}}
        coolwarm {{0.230 0.299 0.754} {0.650 0.750 0.980} {0.960 0.700 0.600}
            {0.706 0.016 0.150}}
        greys {{0.000 0.000 0.000} {0.333 0.333 0.333} {0.667 0.667 0.667}
            {1.000 1.000 1.000}}
    }

    bind VoxlanePlot <<CameraChanged>> {::voxlane::plot::refresh %W camera}
    bind VoxlanePlot <Configure> {::voxlane::plot::refresh %W size}
    bind VoxlanePlot <Destroy> {::voxlane::plot::forget %W}
}

# ---------------------------------------------------------------------------------------
# Checks of arguments. Each returns the value checked (normalised where said) or fails with
# a message in Tk's words.

namespace eval ::voxlane::plot {
    proc widget {w} {
        if {![winfo exists $w] || [winfo class $w] ne "Voxlane"} {
            return -code error "\"$w\" is not a voxlane widget"
        }
        return $w
    }

    # A finite number.
    proc number {value what} {
        if {![string is double -strict $value] || $value != $value || abs($value) == Inf} {
            return -code error "expected a finite number for $what but got \"$value\""
        }
        return [expr {double($value)}]
    }

    proc count {value what {least 1}} {
        if {![string is integer -strict $value] || $value < $least || $value > 100000} {
            return -code error \
                "expected an integer from $least to 100000 for $what but got \"$value\""
        }
        return [expr {int($value)}]
    }

    proc boolean {value what} {
        if {![string is boolean -strict $value]} {
            return -code error "expected boolean value for $what but got \"$value\""
        }
        return [expr {!!$value}]
    }

    # A list of numbers of a length that is a multiple of per (and at least per*least).
    proc numbers {value what {per 1} {least 1}} {
        if {[catch {llength $value} n] || $n % $per || $n < $per * $least} {
            if {$per == 3} {
                return -code error \
                    "expected a list of x y z coordinates for $what but got \"$value\""
            }
            return -code error "expected a list of $per numbers for $what but got \"$value\""
        }
        lmap v $value { number $v $what }
    }

    # A range {lo hi} with lo < hi.
    proc range {value what} {
        lassign [numbers $value $what 2] lo hi
        if {[llength $value] != 2 || !($lo < $hi)} {
            return -code error "expected two increasing numbers for $what but got \"$value\""
        }
        list $lo $hi
    }

    # A box {xmin xmax ymin ymax zmin zmax}, each minimum at most its maximum.
    proc box {value what} {
        if {[catch {llength $value} n] || $n != 6} {
            return -code error "expected six numbers for $what but got \"$value\""
        }
        set box [numbers $value $what 6]
        foreach {lo hi} $box {
            if {$lo > $hi} {
                return -code error \
                    "expected xmin xmax ymin ymax zmin zmax for $what but got \"$value\""
            }
        }
        return $box
    }

    proc oneof {value what choices} {
        if {$value ni $choices} {
            set last [lindex $choices end]
            return -code error \
                "bad $what \"$value\": must be [join [lrange $choices 0 end-1] {, }], or $last"
        }
        return $value
    }

    # A colour as the widget's options take it: a Tk colour name or three or four numbers.
    proc colour {value} {
        if {[string is list $value] && [llength $value] in {3 4}} {
            set ok 1
            foreach v $value {
                if {![string is double -strict $v]} { set ok 0 }
            }
            if {$ok} { return $value }
        }
        if {[llength $value] != 1 || [catch {winfo rgb . $value}]} {
            return -code error "unknown color name \"$value\""
        }
        return $value
    }

    # A colour map name: any the colour map command knows, or one of the maps kept here.
    proc colormapName {value} {
        variable ramps
        if {[llength [info commands ::voxlane::colormap]]} {
            ::voxlane::colormap get $value 2
            return $value
        }
        oneof $value "colormap" [dict keys $ramps]
    }

    # Reads option value pairs for a command whose options and defaults are the dict
    # defaults; returns the dict with the values given put in. The checks are the caller's.
    proc options {defaults arguments} {
        if {[llength $arguments] % 2} {
            return -code error "value for \"[lindex $arguments end]\" missing"
        }
        set names [lsort [dict keys $defaults]]
        foreach {option value} $arguments {
            if {![dict exists $defaults $option]} {
                oneof $option option $names
            }
            dict set defaults $option $value
        }
        return $defaults
    }
}

# ---------------------------------------------------------------------------------------
# Nice tick values.

# Tick values from min to max (swapped when given the other way round) at a step of 1, 2 or
# 5 times a power of ten: of those steps, the one whose count of ticks within the range
# comes nearest to n (default 5), the smaller step on a tie. Each value is the multiple of
# the step computed by one division or multiplication of exact numbers, so 0.3 comes out as
# 0.3. min == max gives that one value.
proc ::voxlane::ticks {min max {n 5}} {
    set min [plot::number $min "the minimum"]
    set max [plot::number $max "the maximum"]
    set n [plot::count $n "the tick count"]
    if {$min > $max} {
        lassign [list $min $max] max min
    }
    if {$min == $max} {
        return [list $min]
    }
    set span [expr {$max - $min}]
    if {$span == Inf} {
        return -code error "the range from $min to $max is too wide for ticks"
    }
    set k [expr {int(floor(log10($span / $n)))}]
    set best {}
    foreach e [list [expr {$k - 1}] $k [expr {$k + 1}]] {
        foreach m {1 2 5} {
            set step [expr {$m * 10.0 ** $e}]
            set first [expr {ceil($min / $step)}]
            set last [expr {floor($max / $step)}]
            set c [expr {$last - $first + 1}]
            set miss [expr {abs($c - $n)}]
            if {$best eq "" || $miss < [lindex $best 0]} {
                set best [list $miss $m $e $first $last]
            }
        }
    }
    lassign $best -> m e first last
    # A range too narrow for the precision of its numbers (a step below a 1e-12th of its
    # ends) has no distinct ticks to count: its ends.
    if {$m * 10.0 ** $e < 1e-12 * max(abs($min), abs($max))} {
        return [list $min $max]
    }
    set ticks {}
    for {set i $first} {$i <= $last} {set i [expr {$i + 1}]} {
        if {$e < 0} {
            lappend ticks [expr {$i * $m / 10.0 ** -$e}]
        } else {
            lappend ticks [expr {$i * $m * 10.0 ** $e}]
        }
    }
    return $ticks
}

namespace eval ::voxlane::plot {
    # The text of a tick value: by the format when one is given, otherwise with as many
    # decimals as the step between ticks needs (%g for very small and very large values).
    proc tickText {value format step} {
        if {$format ne ""} {
            return [format $format $value]
        }
        if {$value == 0} {
            return 0
        }
        if {$step < 1e-3 || abs($value) >= 1e6} {
            return [format %g $value]
        }
        set decimals [expr {max(0, -int(floor(log10($step) + 1e-9)))}]
        return [format %.${decimals}f $value]
    }
}

# ---------------------------------------------------------------------------------------
# Colour maps.

namespace eval ::voxlane::plot {
    # n colours {r g b} of the named map, from its low end to its high end.
    proc colours {name n} {
        variable ramps
        if {[llength [info commands ::voxlane::colormap]]} {
            return [::voxlane::colormap get $name $n]
        }
        set stops [dict get $ramps $name]
        set last [expr {[llength $stops] - 1}]
        set result {}
        for {set i 0} {$i < $n} {incr i} {
            set t [expr {$n > 1 ? double($i) / ($n - 1) * $last : 0.0}]
            set j [expr {min(int($t), $last - 1)}]
            set u [expr {$t - $j}]
            lappend result [lmap a [lindex $stops $j] b [lindex $stops $j+1] {
                expr {$a + $u * ($b - $a)}
            }]
        }
        return $result
    }

    # The colour of each value by the map over the range {lo hi}: values outside take the
    # colour of the nearer end.
    proc colourValues {name range values} {
        lassign $range lo hi
        set n 256
        set table [colours $name $n]
        set scale [expr {$hi > $lo ? ($n - 1) / ($hi - $lo) : 0.0}]
        lmap v $values {
            lindex $table [expr {max(0, min($n - 1, int(round(($v - $lo) * $scale))))}]
        }
    }
}

# ---------------------------------------------------------------------------------------
# The registry of plot items and layouts.

namespace eval ::voxlane::plot {
    # Makes sure the widget's layouts follow its size and camera.
    proc watch {w} {
        if {"VoxlanePlot" ni [bindtags $w]} {
            bindtags $w [linsert [bindtags $w] 1 VoxlanePlot]
        }
    }

    # Drops everything kept for the widget.
    proc forget {w} {
        variable state
        array unset state [string map {* \\* ? \\? [ \\[ ] \\] \\ \\\\} $w],*
    }

    # Drops what a layout kept.
    proc drop {w key} {
        variable state
        array unset state [string map {* \\* ? \\? [ \\[ ] \\] \\ \\\\} $w,$key],*
        set i [lsearch -exact -index 0 $state($w,layouts) $key]
        if {$i >= 0} {
            set state($w,layouts) [lreplace $state($w,layouts) $i $i]
        }
    }

    proc addLayout {w key kind} {
        variable state
        watch $w
        lappend state($w,layouts) [list $key $kind]
    }

    # Remembers a plot item with its world box, its value range and its colour map.
    proc register {w id box vrange colormap} {
        variable state
        watch $w
        dict set state($w,data) $id [list $box $vrange $colormap]
    }

    # The plot items still in the widget, as the dict register keeps.
    proc data {w} {
        variable state
        if {![info exists state($w,data)]} {
            return {}
        }
        set live [dict filter $state($w,data) script {id record} {
            expr {[llength [$w find $id]] > 0}
        }]
        set state($w,data) $live
        return $live
    }

    # A box {xmin xmax ymin ymax zmin zmax} around the points of a flat list x y z ...
    proc pointsBox {xyz} {
        set box {}
        foreach {x y z} $xyz {
            if {$box eq ""} {
                set box [list $x $x $y $y $z $z]
                continue
            }
            lassign $box x0 x1 y0 y1 z0 z1
            set box [list [expr {min($x0, $x)}] [expr {max($x1, $x)}] \
                [expr {min($y0, $y)}] [expr {max($y1, $y)}] \
                [expr {min($z0, $z)}] [expr {max($z1, $z)}]]
        }
        return $box
    }

    proc unionBox {a b} {
        if {$a eq ""} { return $b }
        if {$b eq ""} { return $a }
        set r {}
        foreach {a0 a1} $a {b0 b1} $b {
            lappend r [expr {min($a0, $b0)}] [expr {max($a1, $b1)}]
        }
        return $r
    }

    # The world box of the 3-D items that the search matches (polygons, lines, points and
    # labels; lights have no place in it), the plot items by the box they were made with;
    # the items of layouts of this package are left out. Empty when there are none.
    proc searchBox {w search} {
        variable state
        set data [data $w]
        set skip {}
        foreach layout [expr {[info exists state($w,layouts)] ? $state($w,layouts) : {}}] {
            foreach id [$w find [lindex $layout 0]] { dict set skip $id 1 }
        }
        set box {}
        foreach id [$w find $search] {
            if {[dict exists $skip $id]} continue
            if {[dict exists $data $id]} {
                set box [unionBox $box [lindex [dict get $data $id] 0]]
            } elseif {[$w type $id] in {polygon line point label}} {
                set box [unionBox $box [pointsBox [concat {*}[$w coords $id]]]]
            }
        }
        return $box
    }

    # Lays the widget's layouts out again: all of them after a resize, the axes after a
    # change of camera. A layout whose items are all gone is forgotten.
    proc refresh {w why} {
        variable state
        if {![info exists state($w,layouts)] || ![winfo exists $w]} return
        foreach layout $state($w,layouts) {
            lassign $layout key kind
            if {![llength [$w find $key]]} {
                drop $w $key
                continue
            }
            # A layout some of whose items the application deleted is given up.
            if {($why eq "size" || $kind eq "axes") && [catch {place$kind $w $key}]} {
                drop $w $key
            }
        }
    }

    # The size of the picture the widget draws: its window's while it is mapped, otherwise
    # the size it asks for (at which it draws while it is not mapped).
    proc size {w} {
        if {[winfo ismapped $w]} {
            return [list [winfo width $w] [winfo height $w]]
        }
        list [winfo pixels $w [$w cget -width]] [winfo pixels $w [$w cget -height]]
    }

    # Runs script, which makes the items of a new layout tagged tag; when it fails,
    # deletes what it made, forgets what was kept for the layout and fails with its message.
    proc making {w tag script} {
        variable state
        if {[catch {uplevel 1 $script} result options]} {
            catch {$w delete $tag}
            array unset state [string map {* \\* ? \\? [ \\[ ] \\] \\ \\\\} $w,$tag],*
            return -options $options $result
        }
        return $result
    }

    proc newTag {prefix} {
        variable count
        return voxlane${prefix}[incr count]
    }
}

# ---------------------------------------------------------------------------------------
# Axes.

# voxlane::axes pathName ?-bounds box? ?-of SEARCH? ?-ticks n? ?-format fmt? ?-xlabel text?
#     ?-ylabel text? ?-zlabel text? ?-grid boolean? ?-style axes|box? ?-color colour?
#     ?-gridcolor colour? ?-textcolor colour? ?-font font?
#
# Makes axes around the box and returns the tag of their items.
proc ::voxlane::axes {w args} {
    plot::widget $w
    set o [plot::options {
        -bounds {} -of all -ticks 5 -format {} -xlabel x -ylabel y -zlabel z -grid 0
        -style axes -color {0.8 0.8 0.8} -gridcolor {0.4 0.4 0.45} -textcolor {0.9 0.9 0.9}
        -font {Helvetica 9} -titlefont {Helvetica 11 bold}
    } $args]
    set ticks [plot::count [dict get $o -ticks] -ticks]
    set grid [plot::boolean [dict get $o -grid] -grid]
    plot::oneof [dict get $o -style] style {axes box}
    foreach option {-color -gridcolor -textcolor} {
        plot::colour [dict get $o $option]
    }
    foreach option {-font -titlefont} {
        font metrics [dict get $o $option]
    }
    if {[dict get $o -format] ne ""} {
        if {[catch {format [dict get $o -format] 1.0}]} {
            return -code error "bad format \"[dict get $o -format]\" for -format"
        }
    }
    if {[dict get $o -bounds] ne ""} {
        set box [plot::box [dict get $o -bounds] -bounds]
    } else {
        set box [plot::searchBox $w [dict get $o -of]]
        if {$box eq ""} {
            return -code error "no items to put axes around: give -bounds"
        }
    }
    variable plot::state
    set tag [plot::newTag axes]
    set key $w,$tag
    set state($key,box) $box
    set state($key,grid) $grid
    set state($key,style) [dict get $o -style]
    set state($key,font) [dict get $o -font]
    set state($key,titlefont) [dict get $o -titlefont]
    # The ticks of each axis with their texts.
    foreach axis {0 1 2} {
        set lo [lindex $box [expr {2 * $axis}]]
        set hi [lindex $box [expr {2 * $axis + 1}]]
        set values [::voxlane::ticks $lo $hi $ticks]
        set step [expr {[llength $values] > 1 ? [lindex $values 1] - [lindex $values 0]
                        : (abs($lo) > 0 ? abs($lo) : 1.0)}]
        set state($key,ticks$axis) $values
        set state($key,texts$axis) [lmap v $values {
            plot::tickText $v [dict get $o -format] $step
        }]
    }
    plot::making $w $tag {
        set state($key,edges) [$w create line {0 0 0 0 0 0} -color [dict get $o -color] \
            -tags $tag]
        set state($key,marks) [$w create line {0 0 0 0 0 0} -color [dict get $o -color] \
            -tags $tag]
        if {$grid} {
            set state($key,gridlines) [$w create line {0 0 0 0 0 0} \
                -color [dict get $o -gridcolor] -tags $tag]
        }
        foreach axis {0 1 2} {
            set state($key,labels$axis) [lmap text $state($key,texts$axis) {
                $w create label {0 0 0} -text $text -font [dict get $o -font] \
                    -color [dict get $o -textcolor] -tags $tag
            }]
        }
        set state($key,titles) [lmap option {-xlabel -ylabel -zlabel} {
            $w create label {0 0 0} -text [dict get $o $option] \
                -font [dict get $o -titlefont] -color [dict get $o -textcolor] -tags $tag
        }]
        plot::placeaxes $w $tag
    }
    plot::addLayout $w $tag axes
    return $tag
}

namespace eval ::voxlane::plot {
    # The world point of the box at the three indices (0 for an axis's low end, 1 for its
    # high end), or with a fraction t along the axis whose index is "t".
    proc corner {box i j k} {
        set p {}
        foreach axis {0 1 2} s [list $i $j $k] {
            set lo [lindex $box [expr {2 * $axis}]]
            set hi [lindex $box [expr {2 * $axis + 1}]]
            lappend p [expr {$lo + $s * ($hi - $lo)}]
        }
        return $p
    }

    # The window position of a world point, or empty when it is not drawn: in the eye's
    # plane or behind it, before the near or beyond the far plane, or outside the window.
    proc window {w p} {
        lassign [$w cget -cameralocation] ex ey ez
        lassign [$w cget -cameracenter] cx cy cz
        set d [expr {sqrt(($cx-$ex)**2 + ($cy-$ey)**2 + ($cz-$ez)**2)}]
        if {$d == 0} { return {} }
        lassign $p x y z
        set along [expr {(($x-$ex)*($cx-$ex) + ($y-$ey)*($cy-$ey) + ($z-$ez)*($cz-$ez)) / $d}]
        if {$along <= $d / 30.0 || $along >= $d * 30.0} { return {} }
        if {[catch {$w projection $x $y $z} xy]} { return {} }
        lassign [size $w] width height
        lassign $xy wx wy
        if {$wx < 0 || $wy < 0 || $wx >= $width || $wy >= $height} { return {} }
        return $xy
    }

    # The window box {x1 y1 x2 y2} that a label item with its anchor at the centre and no
    # offset covers at window position xy: its text's widest line by the lines' height.
    proc labelBox {w id xy} {
        set font [$w itemcget $id -font]
        set width 0
        set lines [split [$w itemcget $id -text] \n]
        foreach line $lines {
            set width [expr {max($width, [font measure $font $line])}]
        }
        set height [expr {[llength $lines] * [font metrics $font -linespace]}]
        lassign $xy x y
        list [expr {$x - $width / 2.0}] [expr {$y - $height / 2.0}] \
            [expr {$x + $width / 2.0}] [expr {$y + $height / 2.0}]
    }

    proc overlaps {a b {gap 2}} {
        lassign $a ax1 ay1 ax2 ay2
        lassign $b bx1 by1 bx2 by2
        expr {$ax1 < $bx2 + $gap && $bx1 < $ax2 + $gap && $ay1 < $by2 + $gap
              && $by1 < $ay2 + $gap}
    }

    # Places the axes for the camera: the two axes across the up direction run along the
    # box's lower edges on the eye's side, the third along the vertical edge at the window's
    # left; the grid covers the three sides of the box farthest from the eye. Tick labels
    # whose boxes would overlap a title's or a tick label's shown before them are hidden.
    proc placeaxes {w tag} {
        variable state
        set key $w,$tag
        set box $state($key,box)
        set eye [$w cget -cameralocation]
        set up [$w cget -cameraup]
        # The axis nearest the up direction is drawn upright; "low" is its lower end.
        set u 0
        foreach axis {1 2} {
            if {abs([lindex $up $axis]) > abs([lindex $up $u])} { set u $axis }
        }
        set low [expr {[lindex $up $u] >= 0 ? 0 : 1}]
        # The eye's side of each axis: 1 for its high end, 0 for its low end.
        foreach axis {0 1 2} {
            set lo [lindex $box [expr {2 * $axis}]]
            set hi [lindex $box [expr {2 * $axis + 1}]]
            set near($axis) [expr {[lindex $eye $axis] >= ($lo + $hi) / 2.0 ? 1 : 0}]
        }
        set size 0.0
        foreach {lo hi} $box { set size [expr {max($size, $hi - $lo)}] }
        if {$size == 0} { set size 1.0 }
        set mark [expr {0.03 * $size}]
        lassign [lsearch -all -inline -not -exact {0 1 2} $u] a b
        # The vertical edge at the window's left, among the four corners' edges.
        set left {}
        foreach ia {0 1} {
            foreach ib {0 1} {
                set s(0) 0; set s(1) 0; set s(2) 0
                set s($a) $ia; set s($b) $ib; set s($u) $low
                set xy [expr {[catch {$w projection {*}[corner $box $s(0) $s(1) $s(2)]} r]
                              ? "" : $r}]
                if {$xy ne "" && ($left eq "" || [lindex $xy 0] < [lindex $left 0])} {
                    set left [list [lindex $xy 0] $ia $ib]
                }
            }
        }
        if {$left eq ""} { set left [list 0 $near($a) [expr {1 - $near($b)}]] }
        # Each axis: its index, the fractions of the other two axes at its edge, and the
        # direction (per axis, -1, 0 or 1) in which its ticks and labels stand out.
        set sides [list \
            [list $a [list $b $near($b) $u $low]] \
            [list $b [list $a $near($a) $u $low]] \
            [list $u [list $a [lindex $left 1] $b [lindex $left 2]]]]
        set edges {}
        set marks {}
        set placed {}
        foreach side $sides {
            lassign $side axis at
            set s(0) 0; set s(1) 0; set s(2) 0
            set out(0) 0; set out(1) 0; set out(2) 0
            foreach {other f} $at {
                set s($other) $f
                set out($other) [expr {$f ? 1 : -1}]
            }
            if {$axis == $u} {
                # The upright axis stands out from its corner, not up or down.
                set out($u) 0
            }
            set s($axis) 0
            set from [corner $box $s(0) $s(1) $s(2)]
            set s($axis) 1
            set to [corner $box $s(0) $s(1) $s(2)]
            lappend edges [concat $from $to]
            set lo [lindex $box [expr {2 * $axis}]]
            set hi [lindex $box [expr {2 * $axis + 1}]]
            foreach value $state($key,ticks$axis) id $state($key,labels$axis) {
                set p $from
                lset p $axis $value
                set q {}
                set l {}
                foreach c {0 1 2} {
                    lappend q [expr {[lindex $p $c] + $out($c) * $mark}]
                    lappend l [expr {[lindex $p $c] + $out($c) * 3.0 * $mark}]
                }
                lappend marks [concat $p $q]
                $w coords $id $l
                lappend placed [list $id $l]
            }
            set t $from
            lset t $axis [expr {($lo + $hi) / 2.0}]
            set title {}
            foreach c {0 1 2} {
                lappend title [expr {[lindex $t $c] + $out($c) * 7.0 * $mark}]
            }
            if {$axis == $u} {
                # The upright axis's title sits above its top end.
                set title $to
                lset title $u [expr {[lindex $to $u] + ($low ? -1 : 1) * 3.0 * $mark}]
            }
            $w coords [lindex $state($key,titles) $axis] $title
        }
        if {$state($key,style) eq "box"} {
            # All twelve edges: per axis, the four at the ends of the other two.
            set edges {}
            foreach axis {0 1 2} {
                lassign [lsearch -all -inline -not -exact {0 1 2} $axis] p q
                foreach f {0 1} {
                    foreach g {0 1} {
                        set s($p) $f; set s($q) $g
                        set s($axis) 0
                        set from [corner $box $s(0) $s(1) $s(2)]
                        set s($axis) 1
                        lappend edges [concat $from [corner $box $s(0) $s(1) $s(2)]]
                    }
                }
            }
        }
        $w coords $state($key,edges) {*}$edges
        $w coords $state($key,marks) {*}$marks
        if {$state($key,grid)} {
            $w coords $state($key,gridlines) {*}[gridLines $state($key,box) \
                [array get near] $state($key,ticks0) $state($key,ticks1) $state($key,ticks2)]
        }
        # Hide the tick labels that would overlap a title or a tick label shown before; all
        # of them while the application keeps the axes' lines hidden.
        set hidden [$w itemcget $state($key,edges) -hidden]
        set shown {}
        foreach id $state($key,titles) {
            set xy [window $w [$w coords $id]]
            if {$xy ne ""} { lappend shown [labelBox $w $id $xy] }
        }
        foreach entry $placed {
            lassign $entry id p
            set xy [expr {$hidden ? "" : [window $w $p]}]
            set hide 1
            if {$xy ne ""} {
                set rect [labelBox $w $id $xy]
                set hide 0
                foreach other $shown {
                    if {[overlaps $rect $other]} { set hide 1; break }
                }
                if {!$hide} { lappend shown $rect }
            }
            if {[$w itemcget $id -hidden] != $hide} {
                $w itemconfigure $id -hidden $hide
            }
        }
    }

    # The grid on the side of the box farthest from the eye across each axis: on each such
    # side, a line at every tick of its two axes.
    proc gridLines {box nearList ticks0 ticks1 ticks2} {
        array set near $nearList
        set ticks(0) $ticks0; set ticks(1) $ticks1; set ticks(2) $ticks2
        set lines {}
        foreach axis {0 1 2} {
            lassign [lsearch -all -inline -not -exact {0 1 2} $axis] p q
            set far [expr {1 - $near($axis)}]
            foreach {along across} [list $p $q $q $p] {
                foreach value $ticks($along) {
                    set ends {}
                    foreach e {0 1} {
                        set s(0) 0; set s(1) 0; set s(2) 0
                        set s($axis) $far
                        set s($across) $e
                        set pt [corner $box $s(0) $s(1) $s(2)]
                        lset pt $along $value
                        lappend ends {*}$pt
                    }
                    lappend lines $ends
                }
            }
        }
        return $lines
    }
}

# ---------------------------------------------------------------------------------------
# Colour bars.

# voxlane::colorbar pathName ?-colormap name? ?-range {lo hi}? ?-label text? ?-ticks n?
#     ?-side right|left|top|bottom? ?-format fmt? ?-bands n? ?-thickness px? ?-color colour?
#     ?-font font?
#
# Makes a bar of overlay items showing the colour map over the range and returns their
# tag. Without -colormap and -range it shows the map and the union of the value ranges of
# the plot items made with a colour map (the map of the newest of them).
proc ::voxlane::colorbar {w args} {
    plot::widget $w
    set o [plot::options {
        -colormap {} -range {} -label {} -ticks 5 -side right -format {} -bands 64
        -thickness 16 -color {0.9 0.9 0.9} -font {Helvetica 9}
    } $args]
    set ticks [plot::count [dict get $o -ticks] -ticks]
    set bands [plot::count [dict get $o -bands] -bands 2]
    set thickness [plot::count [dict get $o -thickness] -thickness]
    plot::oneof [dict get $o -side] side {right left top bottom}
    plot::colour [dict get $o -color]
    font metrics [dict get $o -font]
    set map [dict get $o -colormap]
    set range [dict get $o -range]
    # The maps and ranges of the plot items, for what is not given.
    set vrange {}
    dict for {id record} [plot::data $w] {
        lassign $record -> r m
        if {$m eq ""} continue
        set found $m
        set vrange [expr {$vrange eq "" ? $r
            : [list [expr {min([lindex $vrange 0], [lindex $r 0])}] \
                   [expr {max([lindex $vrange 1], [lindex $r 1])}]]}]
    }
    if {$map eq ""} {
        set map [expr {[info exists found] ? $found : "viridis"}]
    }
    plot::colormapName $map
    if {$range eq ""} {
        set range [expr {$vrange eq "" || !([lindex $vrange 0] < [lindex $vrange 1])
                         ? {0.0 1.0} : $vrange}]
    }
    set range [plot::range $range -range]
    set values [::voxlane::ticks {*}$range $ticks]
    set step [expr {[llength $values] > 1 ? [lindex $values 1] - [lindex $values 0] : 1.0}]
    variable plot::state
    set tag [plot::newTag colorbar]
    set key $w,$tag
    set state($key,side) [dict get $o -side]
    set state($key,range) $range
    set state($key,ticks) $values
    set state($key,thickness) $thickness
    set state($key,font) [dict get $o -font]
    set colour [dict get $o -color]
    plot::making $w $tag {
        set state($key,bands) [lmap c [plot::colours $map $bands] {
            $w create 2dpolygon {0 0 1 0 1 1} -color $c -tags $tag
        }]
        set state($key,frame) [$w create 2dline {0 0 1 1} -color $colour -tags $tag]
        set state($key,marks) [lmap v $values {
            $w create 2dline {0 0 1 1} -color $colour -tags $tag
        }]
        set state($key,texts) [lmap v $values {
            $w create 2dtext {0 0} -text [plot::tickText $v [dict get $o -format] $step] \
                -font [dict get $o -font] -color $colour -tags $tag
        }]
        set state($key,label) [$w create 2dtext {0 0} -text [dict get $o -label] \
            -font [dict get $o -font] -color $colour -tags $tag]
        plot::placecolorbar $w $tag
    }
    plot::addLayout $w $tag colorbar
    return $tag
}

namespace eval ::voxlane::plot {
    # Places the bar along the middle 60% of the window's side, 50 pixels in from the edge
    # for the tick labels beside it, with the low end of the range at the bottom or left.
    proc placecolorbar {w tag} {
        variable state
        set key $w,$tag
        lassign [size $w] width height
        set side $state($key,side)
        set t $state($key,thickness)
        set vertical [expr {$side in {left right}}]
        set length [expr {($vertical ? $height : $width) * 0.6}]
        set start [expr {(($vertical ? $height : $width) - $length) / 2.0}]
        switch -- $side {
            right  { set across [expr {$width - 50 - $t}] }
            left   { set across 50 }
            top    { set across 40 }
            bottom { set across [expr {$height - 40 - $t}] }
        }
        set n [llength $state($key,bands)]
        # The window point at fraction f along the bar and g across it.
        set at [list apply {{vertical start length across t f g} {
            if {$vertical} {
                list [expr {$across + $g * $t}] [expr {$start + (1 - $f) * $length}]
            } else {
                list [expr {$start + $f * $length}] [expr {$across + $g * $t}]
            }
        }} $vertical $start $length $across $t]
        set i 0
        foreach id $state($key,bands) {
            set f0 [expr {double($i) / $n}]
            set f1 [expr {double($i + 1) / $n}]
            $w coords $id [concat [{*}$at $f0 0] [{*}$at $f1 0] [{*}$at $f1 1] [{*}$at $f0 1]]
            incr i
        }
        $w coords $state($key,frame) [concat [{*}$at 0 0] [{*}$at 1 0] [{*}$at 1 1] \
            [{*}$at 0 1] [{*}$at 0 0]]
        lassign $state($key,range) lo hi
        # Tick marks stand out of the bar's side towards the nearer window edge, their
        # values beyond them: left of a bar at the left, below one at the bottom.
        set outer [expr {$side in {right bottom} ? 1 : 0}]
        set g0 [expr {$outer ? 1.0 : 0.0}]
        set g1 [expr {$outer ? 1.0 + 5.0 / $t : -5.0 / $t}]
        set g2 [expr {$outer ? 1.0 + 8.0 / $t : -8.0 / $t}]
        set anchor [dict get {right w left e top s bottom n} $side]
        foreach v $state($key,ticks) mark $state($key,marks) text $state($key,texts) {
            set f [expr {($v - $lo) / ($hi - $lo)}]
            $w coords $mark [concat [{*}$at $f $g0] [{*}$at $f $g1]]
            $w coords $text [{*}$at $f $g2]
            $w itemconfigure $text -anchor $anchor
        }
        # The label beyond the bar's high end (above a vertical bar, right of a horizontal).
        if {$vertical} {
            $w coords $state($key,label) [{*}$at 1.0 0.5]
            $w itemconfigure $state($key,label) -anchor s
            lassign [$w coords $state($key,label)] x y
            $w coords $state($key,label) [list $x [expr {$y - 8}]]
        } else {
            $w coords $state($key,label) [{*}$at 1.0 0.5]
            $w itemconfigure $state($key,label) -anchor w
            lassign [$w coords $state($key,label)] x y
            $w coords $state($key,label) [list [expr {$x + 8}] $y]
        }
    }
}

# ---------------------------------------------------------------------------------------
# Titles and legends.

# voxlane::title pathName text ?-font font? ?-color colour? ?-pad pixels?
#
# Makes a 2dtext centred at the top of the window, -pad pixels below its edge, and returns
# its id; it stays centred when the window is resized.
proc ::voxlane::title {w text args} {
    plot::widget $w
    set o [plot::options {-font {Helvetica 14 bold} -color white -pad 8} $args]
    plot::colour [dict get $o -color]
    font metrics [dict get $o -font]
    set pad [plot::count [dict get $o -pad] -pad 0]
    variable plot::state
    set tag [plot::newTag title]
    plot::making $w $tag {
        set id [$w create 2dtext {0 0} -text $text -anchor n -font [dict get $o -font] \
            -color [dict get $o -color] -tags $tag]
        set state($w,$tag,pad) $pad
        plot::placetitle $w $tag
    }
    plot::addLayout $w $tag title
    return $id
}

# voxlane::legend pathName {{label colour} ...} ?-corner ne|nw|se|sw? ?-font font?
#     ?-color colour? ?-background colour?
#
# Makes a box of entries, each a square of its colour and its label, in a corner of the
# window and returns the tag of its items; it stays in the corner when the window is resized.
proc ::voxlane::legend {w entries args} {
    plot::widget $w
    set o [plot::options {
        -corner ne -font {Helvetica 10} -color white -background {0.15 0.15 0.18}
    } $args]
    plot::oneof [dict get $o -corner] corner {ne nw se sw}
    plot::colour [dict get $o -color]
    plot::colour [dict get $o -background]
    font metrics [dict get $o -font]
    if {[catch {llength $entries} n] || $n == 0} {
        return -code error "expected a list of {label colour} entries but got \"$entries\""
    }
    foreach entry $entries {
        if {[catch {llength $entry} n] || $n != 2} {
            return -code error "expected an entry {label colour} but got \"$entry\""
        }
        plot::colour [lindex $entry 1]
    }
    variable plot::state
    set tag [plot::newTag legend]
    set key $w,$tag
    set state($key,corner) [dict get $o -corner]
    set state($key,font) [dict get $o -font]
    plot::making $w $tag {
        set state($key,background) [$w create 2dpolygon {0 0 1 0 1 1} \
            -color [dict get $o -background] -tags $tag]
        set state($key,entries) [lmap entry $entries {
            lassign $entry text colour
            list [$w create 2dpolygon {0 0 1 0 1 1} -color $colour -tags $tag] \
                [$w create 2dtext {0 0} -text $text -anchor w -font [dict get $o -font] \
                    -color [dict get $o -color] -tags $tag]
        }]
        plot::placelegend $w $tag
    }
    plot::addLayout $w $tag legend
    return $tag
}

namespace eval ::voxlane::plot {
    proc placetitle {w tag} {
        variable state
        lassign [size $w] width
        $w coords $tag [list [expr {$width / 2.0}] $state($w,$tag,pad)]
    }

    # Places the legend 10 pixels in from its corner: rows of a line's height, each a
    # square and the label after it.
    proc placelegend {w tag} {
        variable state
        set key $w,$tag
        lassign [size $w] width height
        set font $state($key,font)
        set row [expr {[font metrics $font -linespace] + 4}]
        set square [expr {$row - 6}]
        set textWidth 0
        foreach entry $state($key,entries) {
            set textWidth [expr {max($textWidth,
                [font measure $font [$w itemcget [lindex $entry 1] -text]])}]
        }
        set boxW [expr {$square + $textWidth + 18}]
        set boxH [expr {$row * [llength $state($key,entries)] + 8}]
        set corner $state($key,corner)
        set x0 [expr {[string match *w $corner] ? 10 : $width - 10 - $boxW}]
        set y0 [expr {[string match n* $corner] ? 10 : $height - 10 - $boxH}]
        $w coords $state($key,background) [list $x0 $y0 [expr {$x0 + $boxW}] $y0 \
            [expr {$x0 + $boxW}] [expr {$y0 + $boxH}] $x0 [expr {$y0 + $boxH}]]
        set y [expr {$y0 + 4}]
        foreach entry $state($key,entries) {
            lassign $entry swatch text
            set sx [expr {$x0 + 6}]
            set sy [expr {$y + 3}]
            $w coords $swatch [list $sx $sy [expr {$sx + $square}] $sy \
                [expr {$sx + $square}] [expr {$sy + $square}] $sx [expr {$sy + $square}]]
            $w coords $text [list [expr {$sx + $square + 6}] [expr {$y + $row / 2.0}]]
            set y [expr {$y + $row}]
        }
    }
}

# ---------------------------------------------------------------------------------------
# Plot items.

namespace eval ::voxlane::plot {
    # Whether the widget has the mesh item type (checked once per widget): the message for
    # an unknown type lists the types there are.
    proc hasMesh {w} {
        variable state
        if {![info exists state($w,mesh)]} {
            catch {$w create voxlane-no-such-type {0 0 0}} message
            set state($w,mesh) [regexp {^bad type.*\mmesh\M} $message]
        }
        return $state($w,mesh)
    }

    # The value range {lo hi} of the values, unless range is given.
    proc valueRange {values range} {
        if {$range ne ""} {
            return [range $range -range]
        }
        set lo [tcl::mathfunc::min {*}$values]
        set hi [tcl::mathfunc::max {*}$values]
        list $lo $hi
    }
}

# voxlane::surface pathName zRows ?-x xs? ?-y ys? ?-colormap name? ?-range {lo hi}?
#     ?-tags list? ?-smooth boolean?
#
# Makes the height field z = zRows[j][i] over the points (xs[i], ys[j]) (by default 0, 1,
# 2 ...) as one item coloured by height through the colour map (viridis) over -range (the
# heights' own range), shaded smoothly by the scene's lights, and returns its id. The world
# z axis carries the heights.
proc ::voxlane::surface {w zRows args} {
    plot::widget $w
    set o [plot::options {-x {} -y {} -colormap viridis -range {} -tags {} -smooth 1} $args]
    set ny [llength $zRows]
    set nx [expr {$ny ? [llength [lindex $zRows 0]] : 0}]
    if {$nx < 2 || $ny < 2} {
        return -code error "expected at least 2 rows of at least 2 heights but got \"$zRows\""
    }
    set heights {}
    foreach row $zRows {
        if {[llength $row] != $nx} {
            return -code error "expected rows of $nx heights but got \"$row\""
        }
        lappend heights {*}[plot::numbers $row "a height"]
    }
    foreach {option n} [list -x $nx -y $ny] {
        set given [dict get $o $option]
        if {$given eq ""} {
            set axis($option) {}
            for {set i 0} {$i < $n} {incr i} { lappend axis($option) [expr {double($i)}] }
        } else {
            set axis($option) [plot::numbers $given $option]
            if {[llength $axis($option)] != $n} {
                return -code error "expected $n numbers for $option but got \"$given\""
            }
        }
    }
    set smooth [plot::boolean [dict get $o -smooth] -smooth]
    set map [plot::colormapName [dict get $o -colormap]]
    set range [plot::valueRange $heights [dict get $o -range]]
    set xyz {}
    set k 0
    foreach y $axis(-y) {
        foreach x $axis(-x) {
            lappend xyz $x $y [lindex $heights $k]
            incr k
        }
    }
    set box [plot::pointsBox $xyz]
    if {[plot::hasMesh $w]} {
        # The data goes in as byte arrays, which the widget reads without making lists.
        set id [$w create mesh -vertices [binary format d* $xyz] -vertexformat float64 \
            -grid [list $nx $ny] -scalars [binary format d* $heights] -scalarformat float64 \
            -colormap $map -range $range -smooth $smooth -specular {0.25 0.25 0.25 1} \
            -shininess 30 -tags [dict get $o -tags]]
    } else {
        set colours [plot::colourValues $map $range $heights]
        set faces {}
        set corners {}
        for {set j 0} {$j < $ny - 1} {incr j} {
            for {set i 0} {$i < $nx - 1} {incr i} {
                set face {}
                foreach {di dj} {0 0 1 0 1 1 0 1} {
                    set k [expr {($j + $dj) * $nx + $i + $di}]
                    lappend face {*}[lrange $xyz [expr {3 * $k}] [expr {3 * $k + 2}]]
                    lappend corners [lindex $colours $k]
                }
                lappend faces $face
            }
        }
        set id [$w create polygon $faces -colors $corners -smooth $smooth \
            -specular {0.25 0.25 0.25 1} -shininess 30 -tags [dict get $o -tags]]
    }
    plot::register $w $id $box $range $map
    return $id
}

# voxlane::scatter pathName xyzList ?-values list? ?-size pixels? ?-colormap name?
#     ?-range {lo hi}? ?-tags list?
#
# Makes round points at the coordinates, coloured through the colour map (viridis) by
# their values (by default their z coordinates) over -range (the values' own range), and
# returns the id of the item.
proc ::voxlane::scatter {w xyz args} {
    plot::widget $w
    set o [plot::options {-values {} -size 6 -colormap viridis -range {} -tags {}} $args]
    set xyz [plot::numbers $xyz "the points" 3]
    set n [expr {[llength $xyz] / 3}]
    if {[dict get $o -values] eq ""} {
        set values [lmap {x y z} $xyz { set z }]
    } else {
        set values [plot::numbers [dict get $o -values] -values]
        if {[llength $values] != $n} {
            return -code error \
                "expected a value per point ($n) for -values but got [llength $values]"
        }
    }
    set size [plot::number [dict get $o -size] -size]
    if {$size < 0} {
        return -code error \
            "expected a size of 0 or more pixels for -size but got \"[dict get $o -size]\""
    }
    set map [plot::colormapName [dict get $o -colormap]]
    set range [plot::valueRange $values [dict get $o -range]]
    set id [$w create point $xyz -round 1 -width $size \
        -colors [plot::colourValues $map $range $values] -tags [dict get $o -tags]]
    plot::register $w $id [plot::pointsBox $xyz] $range $map
    return $id
}

# voxlane::lineplot pathName xyzList ?-color colour? ?-width pixels? ?-tags list?
#
# Makes a polyline through the coordinates and returns its id.
proc ::voxlane::lineplot {w xyz args} {
    plot::widget $w
    set o [plot::options {-color white -width 1 -tags {}} $args]
    set xyz [plot::numbers $xyz "the points" 3 2]
    set id [$w create line $xyz -color [dict get $o -color] -width [dict get $o -width] \
        -tags [dict get $o -tags]]
    plot::register $w $id [plot::pointsBox $xyz] {} {}
    return $id
}
