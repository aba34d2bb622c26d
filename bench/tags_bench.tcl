# Many tags on one item: 80,000 by default (VXL_BENCH_N) given with -tags, added with one
# addtag call and one at a time, listed, removed one at a time and all at once. Every
# step should grow linearly with the count; the figures are the best of three runs, in
# seconds.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/tags_bench.tcl
package require Tk
package require Voxlane
wm withdraw .
source [file join [file dirname [info script]] benchlib.tcl]

set N [benchSetting VXL_BENCH_N 80000]
set names {}
for {set i 0} {$i < $N} {incr i} { lappend names t$i }

voxlane .w
# A second carrier of every tenth name, so that some chains have more than one link.
.w create point {0 0 0} -tags [lmap {name - - - - - - - - -} $names { set name }]

# Seconds taken by the script, the best of three runs, each run after the set-up script.
proc seconds {setup script} {
    set best Inf
    for {set k 0} {$k < 3} {incr k} {
        uplevel #0 $setup
        set t [expr {[lindex [time {uplevel #0 $script}] 0] / 1e6}]
        if {$t < $best} { set best $t }
    }
    return $best
}

set fresh {catch {.w delete item}; set id [.w create point {0 0 0} -tags item]}
set full {catch {.w delete item}; set id [.w create point {0 0 0} -tags [concat item $names]]}
set rows [list \
    "-tags at creation" [seconds {catch {.w delete item}} \
        {set id [.w create point {0 0 0} -tags [concat item $names]]}] \
    "addtag, one call" [seconds $fresh {.w addtag $id {*}$names}] \
    "addtag, one at a time" [seconds $fresh {foreach name $names { .w addtag $id $name }}] \
    "gettags" [seconds $full {.w gettags $id}] \
    "dtag, one at a time" [seconds $full {foreach name $names { .w dtag $id $name }}] \
    "delete the item" [seconds $full {.w delete $id}] \
]
puts [format "%d tags on one item" $N]
foreach {what t} $rows { puts [format "  %-24s %8.3f s" $what $t] }
uplevel #0 $full
if {[.w gettags $id] ne [concat item $names]} { puts "wrong tags"; exit 1 }
exit
