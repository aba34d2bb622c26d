# Checks that the package found on the package path is the installed copy and loads, and
# that the installed manual page carries its version.
package require Tk
wm withdraw .
set version [package require Voxlane]
set loaded [lindex [lsearch -inline -index 1 [info loaded] Voxlane] 0]
if {$version ne "1.0" || ![string match "$env(TCLLIBPATH)/*" $loaded]} {
    puts "wrong package: $version from $loaded"
    exit 1
}
voxlane .w
voxlane::navigate .w
voxlane::axes .w -bounds {0 1 0 1 0 1}
destroy .w
# The manual pages installed under the same prefix (the first argument) name the same
# version.
foreach name {voxlane.n voxlane_plot.n} {
    set page [file join [lindex $argv 0] share man mann $name]
    set f [open $page]
    set pageVersion [lindex [regexp -inline -line {^\.TH \S+ \S+ (\S+)} [read $f]] 1]
    close $f
    if {$pageVersion ne $version} {
        puts "the installed manual page $page names version \"$pageVersion\""
        exit 1
    }
}
puts "the installed package loads from $loaded"
exit 0
