# Shared by the benchmark scripts.

# Microseconds per call of script: the best of five batches of about 0.2 s each, which
# keeps the figure steady on a shared machine.
proc perCall {script} {
    uplevel 1 $script
    set n 1
    while {[lindex [time {uplevel 1 $script} $n] 0] * $n < 200000} { set n [expr {$n * 2}] }
    set best Inf
    for {set k 0} {$k < 5} {incr k} {
        set t [lindex [time {uplevel 1 $script} $n] 0]
        if {$t < $best} { set best $t }
    }
    return $best
}

# Milliseconds a full redraw of the widget .w takes (a voxlane widget or Tk's canvas),
# waiting for the X server after it (a round trip), which draws the canvas's picture.
proc benchRedrawMs {} {
    expr {[perCall {.w configure -background black; update idletasks; winfo pointerxy .}] / 1000.0}
}

# The value of the environment variable NAME, or DEFAULT when it is not set.
proc benchSetting {name default} {
    global env
    return [expr {[info exists env($name)] ? $env($name) : $default}]
}

# Resident memory of this process in bytes.
proc rss {} {
    set f [open /proc/self/statm]
    set pages [lindex [read $f] 1]
    close $f
    return [expr {$pages * 4096}]
}

# The faces of the benchmarks' mesh: a grid x grid grid of quads over [-1, 1] x [-1, 1],
# each split in two, gently curved (grid 224 gives 100,352 triangles).
proc benchMeshFaces {grid} {
    set faces {}
    for {set j 0} {$j < $grid} {incr j} {
        for {set i 0} {$i < $grid} {incr i} {
            set quad {}
            foreach {di dj} {0 0 1 0 1 1 0 1} {
                set u [expr {$i + $di}]
                set v [expr {$j + $dj}]
                lappend quad [list [expr {-1.0 + 2.0 * $u / $grid}] [expr {-1.0 + 2.0 * $v / $grid}] \
                    [expr {0.1 * sin($u * 0.05) * cos($v * 0.05)}]]
            }
            lassign $quad a b c d
            lappend faces [concat $a $b $c] [concat $a $c $d]
        }
    }
    return $faces
}

# Runs the benchmark script once for each side and round as a child process of its own
# (script -child SIDE...), the order of the sides reversed every other round, and returns
# a dictionary of what each side printed, one element a round.
proc benchRounds {script sides rounds} {
    set r [dict create]
    for {set round 0} {$round < $rounds} {incr round} {
        set order [expr {$round % 2 ? [lreverse $sides] : $sides}]
        foreach side $order {
            dict lappend r $side [exec [info nameofexecutable] $script -child {*}$side]
        }
    }
    return $r
}

# The median of a list of numbers.
proc benchMedian {l} {
    set l [lsort -real $l]
    return [lindex $l [expr {[llength $l] / 2}]]
}

# Prints each side's median and every figure of a dictionary from benchRounds, under a
# heading that names the sides' column, and returns the medians by side.
proc benchTable {r sides heading} {
    puts [format "%-20s %10s   %s" $heading "median ms" "all runs"]
    set medians [dict create]
    foreach side $sides {
        dict set medians $side [benchMedian [dict get $r $side]]
        puts [format "%-20s %10.2f   %s" $side [dict get $medians $side] [dict get $r $side]]
    }
    return $medians
}

# The ratio of two sides' medians, to two places.
proc benchRatio {medians a b} {
    format %.2f [expr {[dict get $medians $a] / [dict get $medians $b]}]
}

# The n x n vertices of the animated surface z = 0.2 sin(3x + t) cos(2y - t) over
# [-1, 1]^2 at time t, rows of constant y, as a flat list.
proc benchSurface {n t} {
    set v {}
    for {set j 0} {$j < $n} {incr j} {
        set y [expr {-1.0 + 2.0 * $j / ($n - 1)}]
        for {set i 0} {$i < $n} {incr i} {
            set x [expr {-1.0 + 2.0 * $i / ($n - 1)}]
            lappend v $x $y [expr {0.2 * sin(3.0 * $x + $t) * cos(2.0 * $y - $t)}]
        }
    }
    return $v
}

# The quads of an n x n grid of vertices as flat indices, four corners a quad.
proc benchGridQuads {n} {
    set q {}
    for {set j 0} {$j < $n - 1} {incr j} {
        for {set i 0} {$i < $n - 1} {incr i} {
            set a [expr {$j * $n + $i}]
            lappend q $a [expr {$a + 1}] [expr {$a + $n + 1}] [expr {$a + $n}]
        }
    }
    return $q
}
