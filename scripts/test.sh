#!/usr/bin/env bash
# Builds Voxlane and runs all its tests (script tests and unit tests) under an X display,
# starting a private Xvfb when there is none. Installs missing Debian packages as root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vxl_require_packages
vxl_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Serially: every test shares one display, and windows of parallel tests would overlap.
scripts/with-display.sh ctest --test-dir build --output-on-failure
