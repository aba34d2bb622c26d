# Mesh items against their own static redraw and against polygon items of the same faces:
#   - a 300x300 surface (one light, -smooth 1) animated, every z new every frame, from a
#     float32 byte array and from a flat list, against redraws of the unchanged surface;
#   - the resident memory a 300x300 mesh with a colour a vertex adds, against the bytes of
#     its data (float64 vertices, int32 quads and rgba8 colours; and with -grid, no quads),
#     and what one polygon item of the same faces and colours adds;
#   - the creation of a mesh of about a million triangles from byte arrays against one
#     polygon item made from the same faces as face lists;
#   - a full redraw of the 300x300 mesh against one polygon item of the same faces.
# Every side runs in a child process of its own, the sides alternating, VXL_BENCH_ROUNDS
# times (5 unless set); the parent prints the median of each side and the ratios.
#
#   TCLLIBPATH=build/lib scripts/with-display.sh tclsh bench/mesh_bench.tcl
package require Tk
wm withdraw .
source [file join [file dirname [info script]] benchlib.tcl]

set GRID [benchSetting VXL_BENCH_GRID 300]
set BIG [benchSetting VXL_BENCH_BIG 708]
set ROUNDS [benchSetting VXL_BENCH_ROUNDS 5]

# The surface and its quads as flat lists (benchlib.tcl).
proc surface {n t} { benchSurface $n $t }
proc quads {n} { benchGridQuads $n }

# The widget, 800x600, looking down at the surface, with one light when lit.
proc widget {lit} {
    wm deiconify .
    wm geometry . +0+0
    package require Voxlane
    voxlane .w -width 800 -height 600 -cameralocation {0.5 -1.5 2.5}
    if {$lit} { .w create light {1 -1 3} }
    pack .w
    update
}

# Milliseconds a frame: the surface animated from bytes or lists, or redrawn unchanged.
proc animation {how} {
    global GRID
    widget 1
    set frames {}
    for {set k 0} {$k < 8} {incr k} {
        set v [surface $GRID [expr {$k * 0.1}]]
        lappend frames [expr {$how eq "bytes" ? [binary format f* $v] : $v}]
    }
    set format [expr {$how eq "bytes" ? "float32" : "list"}]
    set ::m [.w create mesh -vertices [lindex $frames 0] -vertexformat $format \
        -grid [list $GRID $GRID] -smooth 1 -diffuse {0.8 0.6 0.3 1}]
    update
    set ::k 0
    if {$how eq "static"} { return [benchRedrawMs] }
    set t [perCall {
        .w itemconfigure $::m -vertices [lindex $frames [expr {[incr ::k] % 8}]]
        update idletasks
        winfo pointerxy .
    }]
    return [expr {$t / 1000.0}]
}

# The resident memory a coloured mesh adds once drawn, over its data's bytes.
proc memory {how} {
    global GRID
    widget 0
    set n [expr {$GRID * $GRID}]
    set colours {}
    for {set i 0} {$i < $n} {incr i} {
        lappend colours [expr {$i % 256}] [expr {($i / 256) % 256}] 128 255
    }
    set vbytes [binary format d* [surface $GRID 0]]
    set cbytes [binary format c* $colours]
    set faces [list -grid [list $GRID $GRID]]
    set nData [expr {[string length $vbytes] + [string length $cbytes]}]
    if {$how ne "grid"} {
        set qbytes [binary format i* [quads $GRID]]
        incr nData [string length $qbytes]
        set faces [list -quads $qbytes -faceformat int32]
    }
    unset colours
    # A small mesh of the same kind first, so that the renderer's code for such a draw and
    # the widget's warm-up are made before the figure starts.
    set warm [.w create mesh -vertices {0 0 0 1 0 0 1 1 0 0 1 0} -quads {0 1 2 3} \
        -colors [binary format c16 [lrepeat 16 255]] -colorformat rgba8]
    update
    after 300
    update
    .w delete $warm
    update
    if {$how eq "polygon"} {
        # The same faces and colours as one polygon item, against the same data's bytes.
        set v [surface $GRID 0]
        set polygons {}
        set corners {}
        foreach {a b c d} [quads $GRID] {
            set face {}
            foreach i [list $a $b $c $d] {
                lappend face {*}[lrange $v [expr {3 * $i}] [expr {3 * $i + 2}]]
                lappend corners [format #%02x%02x80 [expr {$i % 256}] [expr {($i / 256) % 256}]]
            }
            lappend polygons $face
        }
        unset v
    }
    set before [rss]
    if {$how eq "polygon"} {
        .w create polygon $polygons -colors $corners
    } else {
        .w create mesh -vertices $vbytes -vertexformat float64 {*}$faces \
            -colors $cbytes -colorformat rgba8
    }
    # The data stay: freeing them would take their pages out of the figure.
    set made [rss]
    update
    .w configure -background black
    update
    return [format %.2f [expr {double($made - $before) / $nData}]]/[format %.2f \
        [expr {double([rss] - $before) / $nData}]]
}

# Milliseconds the creation of about a million triangles takes: a mesh from byte arrays,
# or one polygon item from face lists (made beforehand, vertex objects shared).
proc creation {kind} {
    global BIG
    widget 0
    set v [surface $BIG 0]
    set t {}
    foreach {a b c d} [quads $BIG] { lappend t $a $b $c $a $c $d }
    if {$kind eq "mesh"} {
        set vbytes [binary format f* $v]
        set tbytes [binary format i* $t]
        set us [lindex [time {
            .w create mesh -vertices $vbytes -vertexformat float32 -faces $tbytes \
                -faceformat int32
        }] 0]
    } else {
        set corners {}
        foreach {x y z} $v { lappend corners [list $x $y $z] }
        set faces {}
        foreach {a b c} $t {
            lappend faces [concat [lindex $corners $a] [lindex $corners $b] [lindex $corners $c]]
        }
        set us [lindex [time {.w create polygon $faces}] 0]
    }
    return [expr {$us / 1000.0}]
}

# Milliseconds a full redraw of the 300x300 surface takes, as a mesh or one polygon item.
proc redraw {kind lit} {
    global GRID
    widget $lit
    set v [surface $GRID 0]
    if {$kind eq "mesh"} {
        .w create mesh -vertices $v -grid [list $GRID $GRID] -smooth 1
    } else {
        set faces {}
        foreach {a b c d} [quads $GRID] {
            set face {}
            foreach i [list $a $b $c $d] { lappend face {*}[lrange $v [expr {3 * $i}] [expr {3 * $i + 2}]] }
            lappend faces $face
        }
        .w create polygon $faces -smooth 1
    }
    update
    return [benchRedrawMs]
}

if {[lindex $argv 0] eq "-child"} {
    set what [lindex $argv 1]
    puts [$what {*}[lrange $argv 2 end]]
    exit 0
}

set aAnim {{animation bytes} {animation lists} {animation static}}
set r [benchRounds [info script] $aAnim $ROUNDS]
set m [benchTable $r $aAnim "frame"]
puts "static / animated from bytes (target >= 0.8): [benchRatio $m {animation static} {animation bytes}]"
puts "static / animated from lists (target >= 0.6): [benchRatio $m {animation static} {animation lists}]"
puts ""
set aMemory {{memory quads} {memory grid} {memory polygon}}
set r [benchRounds [info script] $aMemory $ROUNDS]
# Each figure: made / drawn, the second with the GL buffers and what the renderer keeps for
# drawing the faces (a software renderer keeps its binned triangles in memory).
puts "resident memory over the data's bytes, made / drawn (target <= 2.0):"
foreach side $aMemory { puts "  $side: [dict get $r $side]" }
puts ""
set aCreate {{creation mesh} {creation polygon}}
set r [benchRounds [info script] $aCreate [expr {min($ROUNDS, 3)}]]
set m [benchTable $r $aCreate "creation"]
puts "mesh / polygon creation (target <= 0.1): [benchRatio $m {creation mesh} {creation polygon}]"
puts ""
set aRedraw {{redraw mesh 0} {redraw polygon 0} {redraw mesh 1} {redraw polygon 1}}
set r [benchRounds [info script] $aRedraw $ROUNDS]
set m [benchTable $r $aRedraw "redraw"]
puts "mesh / polygon redraw, unlit (target <= 1.0): [benchRatio $m {redraw mesh 0} {redraw polygon 0}]"
puts "mesh / polygon redraw, lit (target <= 1.0): [benchRatio $m {redraw mesh 1} {redraw polygon 1}]"
exit 0
