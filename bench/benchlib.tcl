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
