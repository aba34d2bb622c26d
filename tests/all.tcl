# Runs every test file of this folder, each in a process of its own.
package require tcltest 2
::tcltest::configure -testdir [file dirname [file normalize [info script]]] {*}$argv
::tcltest::runAllTests
