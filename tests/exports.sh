#!/bin/sh
# Checks that the shared library exports exactly the package's two entry points. Symbols the
# linker defines in every shared object, and those of sanitizer instrumentation, are not the
# package's and are left out; any other exported name fails the check.
# Usage: exports.sh library
set -u
lib=$1
symbols=$(nm -D --defined-only "$lib") || exit 1
ours=$(printf '%s\n' "$symbols" | awk '{ print $NF }' |
  grep -Ev '^(_init|_fini|_edata|_end|__bss_start|__(asan|odr_asan|ubsan|sancov|sanitizer)_.*)$' |
  LC_ALL=C sort)
expected=$(printf 'Voxlane_Init\nVoxlane_SafeInit')
if [ "$ours" != "$expected" ]; then
  echo "exported from $lib:"
  printf '%s\n' "$ours"
  echo "expected only:"
  printf '%s\n' "$expected"
  exit 1
fi
echo "$lib exports only:" $ours
