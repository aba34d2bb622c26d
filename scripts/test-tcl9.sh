#!/usr/bin/env bash
# Builds Voxlane against Tcl/Tk 9.0 (made once by scripts/tcl9.sh) and runs every test with
# it under an X display, as scripts/test.sh does with the system's Tcl/Tk 8.6: the tcltest
# files under that Tcl's tclsh9.0, the unit tests linked with its libraries, the examples of
# the README and the manual, the installed package's loading. Installs missing Debian
# packages as root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vxl_require_packages
prefix=$(scripts/tcl9.sh)
vxl_build build-tcl9 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTCL_CONFIG="$prefix/lib/tclConfig.sh" -DTK_CONFIG="$prefix/lib/tkConfig.sh"
# Serially: every test shares one display, and windows of parallel tests would overlap.
scripts/with-display.sh ctest --test-dir build-tcl9 --output-on-failure
