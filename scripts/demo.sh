#!/usr/bin/env bash
# Builds Voxlane and runs a demo: the viewer, or with the first argument "surface",
# "scatter" or "mesh" the surface, the scatter or the mesh viewer demo (which takes an OBJ
# or STL file after it); in a window when there is a display, otherwise headless under a
# private Xvfb. Installs missing Debian packages as root.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=demo/viewer.tcl
case "${1:-}" in
  surface | scatter)
    demo=demo/$1.tcl
    shift
    ;;
  mesh)
    demo=demo/meshview.tcl
    shift
    ;;
esac
source scripts/deps.sh
vxl_require_packages
vxl_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
export TCLLIBPATH="$PWD/build/lib"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec wish "$demo" "$@"
fi
echo "No display: rendering the demo headless."
exec scripts/with-display.sh tclsh "$demo" -headless "$@"
