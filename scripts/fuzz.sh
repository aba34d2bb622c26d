#!/usr/bin/env bash
# Fuzzes the fuzz targets under libFuzzer: a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer (float-to-int overflow included) under an X display, each
# target starting from its corpus tests/fuzz/corpus-NAME with the words of its language
# (tests/fuzz/NAME.dict).
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]
#       Fuzzes each target (default: search transform coords mesh) for SECONDS (default 180).
#       New inputs are kept in build-fuzz/corpus-NAME, a crash in build-fuzz/crash-NAME-*.
#   scripts/fuzz.sh --ci [TARGET ...]
#       The same run every time, as CI makes it: seed 1, a fixed address layout and a fixed
#       number of runs per target (capped at 60 s each on a slow machine); new inputs are
#       thrown away afterwards.
#
# Prints per target the executions, the coverage (edges and features) and the crashes,
# and exits non-zero when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vxl_require_packages clang libclang-rt-14-dev

isCi=0
seconds=180
if [ "${1:-}" = "--ci" ]; then
  isCi=1
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(search transform coords mesh)
# Runs per target in CI: about 20-25 s each on this project's machines.
declare -A ciRuns=([search]=6000 [transform]=100000 [coords]=50000 [mesh]=7500)

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOXLANE_FUZZ=ON \
  >/dev/null
fuzzers=()
for name in "${targets[@]}"; do fuzzers+=("vxl_${name}_fuzz"); done
cmake --build build-fuzz -j"$(nproc)" --target "${fuzzers[@]}"
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

failed=0
nPass=0
nFail=0
summary=()
for name in "${targets[@]}"; do
  log=build-fuzz/fuzz-$name.log
  rm -f build-fuzz/crash-$name-* build-fuzz/leak-$name-* build-fuzz/timeout-$name-*
  if [ $isCi -eq 1 ]; then
    corpus=build-fuzz/ci-corpus-$name
    rm -rf "$corpus"
    limits=(-seed=1 -runs="${ciRuns[$name]}" -max_total_time=60)
    launch=(setarch "$(uname -m)" -R)
  else
    corpus=build-fuzz/corpus-$name
    limits=(-max_total_time="$seconds")
    launch=()
  fi
  mkdir -p "$corpus"
  echo "Fuzzing $name ..."
  rc=0
  "${launch[@]}" scripts/with-display.sh build-fuzz/tests/fuzz/vxl_${name}_fuzz "${limits[@]}" \
    -dict=tests/fuzz/$name.dict -detect_leaks=0 -timeout=60 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/crash-$name- \
    "$corpus" tests/fuzz/corpus-$name >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
  crashes=$(find build-fuzz -maxdepth 1 -name "crash-$name-*" | wc -l)
  if [ $rc -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    nFail=$((nFail + 1))
    tail -40 "$log"
  else
    nPass=$((nPass + 1))
  fi
  [ $isCi -eq 1 ] && rm -rf "$corpus"
  summary+=("fuzz $name: ${runs:-0} executions, ${cov:-no coverage}, $crashes crashes (exit $rc)")
done
printf '%s\n' "${summary[@]}"
echo "fuzz: $nPass passed, $nFail failed"
exit $failed
