#!/usr/bin/env bash
# Runs every test again against a clang build with UndefinedBehaviorSanitizer, float-to-int
# overflow included; the script tests load that build into the system tclsh with clang's
# sanitizer runtime preloaded. The first report ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vxl_require_packages clang libclang-rt-14-dev
CXX=clang++ vxl_build build-ubsan -DCMAKE_BUILD_TYPE=Debug -DVOXLANE_UBSAN=ON
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Serially: every test shares one display, and windows of parallel tests would overlap.
scripts/with-display.sh ctest --test-dir build-ubsan --output-on-failure
