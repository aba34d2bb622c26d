#!/usr/bin/env bash
# Builds Voxlane and runs the demo viewer: in a window when there is a display, otherwise
# headless under a private Xvfb. Installs missing Debian packages as root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vxl_require_packages
vxl_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
export TCLLIBPATH="$PWD/build/lib"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec wish demo/viewer.tcl "$@"
fi
echo "No display: rendering the demo headless."
exec scripts/with-display.sh tclsh demo/viewer.tcl -headless "$@"
