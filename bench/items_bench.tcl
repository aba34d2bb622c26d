# Item creation, configuration by tag and deletion: Voxlane against Tk's canvas, 20,000
# line items with two tags each. Each widget is measured in a child process of its own so
# that neither inherits the other's freed memory; the parent prints the ratios.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/items_bench.tcl
package require Tk
wm withdraw .
source [file join [file dirname [info script]] benchlib.tcl]

set N [benchSetting VXL_BENCH_N 20000]

# The creation loops, one a widget, written out so that they are compiled once with the
# procedure (a loop body taken from a variable would be compiled again on every turn, which
# would add the same large cost to both sides).
proc createVoxlane {N} {
    for {set i 0} {$i < $N} {incr i} {
        .w create line {0 0 0 1 1 1} -tags [list t[expr {$i % 100}] common]
    }
}
proc createCanvas {N} {
    for {set i 0} {$i < $N} {incr i} {
        .w create line 0 0 1 1 -tags [list t[expr {$i % 100}] common]
    }
}

proc measure {kind} {
    global N
    if {$kind eq "voxlane"} {
        package require Voxlane
        voxlane .w
        set create createVoxlane
        set config {.w itemconfigure common -color red}
    } else {
        canvas .w
        set create createCanvas
        set config {.w itemconfigure common -fill red}
    }
    pack .w
    update
    set before [rss]
    set t0 [clock microseconds]
    $create $N
    set t1 [clock microseconds]
    set bytes [expr {([rss] - $before) / double($N)}]
    eval $config
    set t2 [clock microseconds]
    .w delete common
    set t3 [clock microseconds]
    update
    return [list create [expr {($t1 - $t0) / double($N)}] configure [expr {($t2 - $t1) / double($N)}] \
        delete [expr {($t3 - $t2) / double($N)}] bytes $bytes]
}

if {[lindex $argv 0] eq "-child"} {
    puts [measure [lindex $argv 1]]
    exit 0
}

# Each side is measured VXL_BENCH_ROUNDS times (5 unless set), alternating: the best of
# each figure is kept, and so is each round's ratio, whose median is printed too (the two
# runs of a round see much the same load on a shared machine).
array set r {canvas {} voxlane {}}
set script [info script]
set rounds [benchSetting VXL_BENCH_ROUNDS 5]
set perRound {}
for {set round 0} {$round < $rounds} {incr round} {
    foreach kind {canvas voxlane} {
        set run($kind) [exec [info nameofexecutable] $script -child $kind]
        foreach {key value} $run($kind) {
            if {![dict exists $r($kind) $key] || $value < [dict get $r($kind) $key]} {
                dict set r($kind) $key $value
            }
        }
    }
    foreach key {create configure delete bytes} {
        dict lappend perRound $key \
            [expr {[dict get $run(voxlane) $key] / [dict get $run(canvas) $key]}]
    }
}
puts [format "%-10s %12s %12s %12s %12s" "" "create us" "config us" "delete us" "bytes/item"]
foreach kind {canvas voxlane} {
    set row [dict values $r($kind)]
    puts [format "%-10s %12.2f %12.2f %12.2f %12.0f" $kind {*}$row]
}
set ratios {}
set medians {}
foreach key {create configure delete bytes} {
    lappend ratios $key [format %.2f [expr {[dict get $r(voxlane) $key] / [dict get $r(canvas) $key]}]]
    set sorted [lsort -real [dict get $perRound $key]]
    lappend medians $key [format %.2f [lindex $sorted [expr {[llength $sorted] / 2}]]]
}
puts "voxlane / canvas, best of each: $ratios"
puts "voxlane / canvas, median of the rounds' ratios: $medians"
puts "targets: create <= 0.8, delete <= 1.0"
exit 0
