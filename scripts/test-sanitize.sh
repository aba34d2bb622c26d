#!/usr/bin/env bash
# Runs every test again against a build with AddressSanitizer and UndefinedBehaviorSanitizer;
# the script tests load that build into the system tclsh with the sanitizer runtime
# preloaded. Leak detection is off: voxlane_alloc accounts for the package's own resources.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vxl_require_packages
vxl_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVOXLANE_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Serially: every test shares one display, and windows of parallel tests would overlap.
scripts/with-display.sh ctest --test-dir build-sanitize --output-on-failure
