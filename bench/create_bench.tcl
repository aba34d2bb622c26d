# Creation of one flat grid polygon item of 10,000 and of 160,000 square faces: the time per
# face, and the ratio of the large grid's to the small one's (equal coordinates repeat on
# every row and column, which a poor hash of the vertices punishes). Each size is made in a
# child process of its own, three times; the best time of each is kept.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/create_bench.tcl
package require Tk
wm withdraw .

proc measure {n} {
    package require Voxlane
    voxlane .w
    pack .w
    update
    set faces {}
    for {set i 0} {$i < $n} {incr i} {
        for {set j 0} {$j < $n} {incr j} {
            lappend faces [list $i $j 0 [expr {$i + 1}] $j 0 [expr {$i + 1}] [expr {$j + 1}] 0 \
                $i [expr {$j + 1}] 0]
        }
    }
    # The coordinates become numbers before the clock starts, as they are in data read in.
    foreach face $faces { foreach c $face { expr {$c + 0} } }
    set t [lindex [time {.w create polygon $faces}] 0]
    return [expr {$t / double($n * $n)}]
}

if {[lindex $argv 0] eq "-child"} {
    puts [measure [lindex $argv 1]]
    exit 0
}

set best {}
foreach round {1 2 3} {
    foreach n {100 400} {
        set us [exec [info nameofexecutable] [info script] -child $n]
        if {![dict exists $best $n] || $us < [dict get $best $n]} { dict set best $n $us }
    }
}
set small [dict get $best 100]
set large [dict get $best 400]
puts [format "10,000 faces: %.3f us a face; 160,000 faces: %.3f us a face; 160k / 10k: %.2f" \
    $small $large [expr {$large / $small}]]
exit 0
