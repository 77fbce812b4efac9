#!/usr/bin/env bash
# Runs the i686 suite of a build folder in the test VM:
#   scripts/vm/test-i686.sh BUILD_DIR [ctest arguments]
# The guest has VANTOREL_VM_CPUS processors (default: all) and runs as many
# tests at once. Its output is printed as it comes; RETRIED lines of the run
# are appended to $VANTOREL_RETRY_LOG when set.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD_DIR="$(cd "$1" && pwd)"; shift
CACHE_ROOT="${VANTOREL_CACHE:-$(head -n1 "$ROOT/cmake/cache-dir.txt")}"
OUT="${VANTOREL_VM_OUT:-$BUILD_DIR/vm-out}"
rm -rf "$OUT"; mkdir -p "$OUT"
{
  printf 'ROOT=%q\nBUILD_DIR=%q\nJOBS=%q\n' "$ROOT" "$BUILD_DIR" "${VANTOREL_VM_CPUS:-$(nproc)}"
  # Wine's own diagnostics and a GoogleTest filter, when asked for (the guest
  # starts with a clean environment).
  for v in WINEDEBUG GTEST_FILTER; do
    [ -z "${!v:-}" ] || printf 'export %s=%q\n' "$v" "${!v}"
  done
} > "$OUT/suite.env"
: > "$OUT/ctest-args"
for a in "$@"; do printf '%s\n' "$a" >> "$OUT/ctest-args"; done
rc=0
"$HERE/boot.sh" --share "$BUILD_DIR" --disk "$(cat "$CACHE_ROOT/vm/prefix.path")" --at "$BUILD_DIR/wine/prefix" \
  --snapshot "$HERE/suite-job.sh" "$OUT" || rc=$?
if [ -n "${VANTOREL_RETRY_LOG:-}" ] && [ -s "$OUT/retried.log" ]; then cat "$OUT/retried.log" >> "$VANTOREL_RETRY_LOG"; fi
exit "$rc"
