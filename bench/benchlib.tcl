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
