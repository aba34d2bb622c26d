#!/usr/bin/env bash
# Runs the search-expression fuzz target under libFuzzer with AddressSanitizer for the
# given number of seconds (default 180), starting from the corpus in tests/fuzz/corpus.
# New inputs go to build-fuzz/corpus; crashes are written to build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vxl_require_packages clang libclang-rt-14-dev
seconds=${1:-180}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVOXLANE_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target vxl_search_fuzz
mkdir -p build-fuzz/corpus
export ASAN_OPTIONS=detect_leaks=0
build-fuzz/tests/vxl_search_fuzz -max_total_time="$seconds" -artifact_prefix=build-fuzz/ \
  build-fuzz/corpus tests/fuzz/corpus
