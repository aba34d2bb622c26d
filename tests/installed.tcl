# Checks that the package found on the package path is the installed copy and loads.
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
destroy .w
puts "the installed package loads from $loaded"
exit 0
