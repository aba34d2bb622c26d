# Runs one tcltest file and exits non-zero when any of its tests failed, so that CTest
# sees the outcome. Usage: tclsh run.tcl file.test ?tcltest options?
package require tcltest 2
set vxlFile [file normalize [lindex $argv 0]]
::tcltest::configure -testdir [file dirname $vxlFile] {*}[lrange $argv 1 end]
set vxlFailed 0
proc ::tcltest::cleanupTestsHook {} {
    variable numTests
    set ::vxlFailed [expr {$numTests(Failed) + $::vxlFailed}]
}
# With Tk loaded, cleanupTests ends the process itself with a plain [exit]: that exit
# must report the failures too.
rename exit vxlExit
proc exit {{code 0}} {
    if {$code == 0 && $::vxlFailed > 0} { set code 1 }
    vxlExit $code
}
if {[catch {source $vxlFile} msg]} {
    puts stderr "error in $vxlFile: $::errorInfo"
    exit 1
}
exit [expr {$vxlFailed > 0}]
