#!/usr/bin/env bash
# Builds everything and runs every test under Wine and Xvfb, in each
# architecture's build:
#   scripts/test.sh [--arch x86_64|i686] [ctest arguments, e.g. -L unit]
# The i686 suite (the programs that ship) runs under 32-bit Wine where the
# kernel runs 32-bit code, otherwise in a VM (scripts/vm/). Where the kernel
# runs no 32-bit code the x86_64 suite also runs, natively. Both results
# print; the run fails when either fails. --arch runs one of them.
# VANTOREL_I686_TESTS (a ctest -R pattern) narrows the suite in the VM.
# A run without ctest arguments that uses the VM also tests the VM's scripts
# from a checkout and build folder at paths with blanks under /tmp
# (tests/vm_paths_test.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
ONLY=""
if [ "${1:-}" = "--arch" ]; then ONLY="$2"; shift 2; fi
case "$ONLY" in ""|x86_64|i686) ;; *) echo "[test] --arch x86_64 or i686" >&2; exit 2 ;; esac
CACHE_ROOT="${VANTOREL_CACHE:-$(head -n1 "$ROOT/cmake/cache-dir.txt")}"
"$ROOT/scripts/setup.sh"
NATIVE="${VANTOREL_ARCH:-$(cat "$CACHE_ROOT/test-arch")}"
if [ "$ONLY" = x86_64 ] && [ "$NATIVE" != x86_64 ]; then
  echo "[test] the x86_64 suite runs only where the kernel runs no 32-bit code; here the i686 suite runs natively" >&2
  exit 2
fi
# Only the native suite wanted: the i686 build is not needed.
[ "$ONLY" != x86_64 ] || export VANTOREL_SKIP_I686=1
if [ "$NATIVE" != i686 ] && [ "${VANTOREL_SKIP_I686:-0}" = 1 ] && [ "$ONLY" = i686 ]; then
  echo "[test] --arch i686 with VANTOREL_SKIP_I686=1 runs nothing" >&2
  exit 2
fi
"$ROOT/scripts/build.sh"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
export VANTOREL_RETRY_LOG="$BUILD_DIR/retried.log"
: > "$VANTOREL_RETRY_LOG"

run_native() { # suite name
  ( . "$ROOT/scripts/xsession.sh"
    trap stop_session EXIT
    start_xvfb
    start_wineserver
    cd "$BUILD_DIR"
    ctest --output-on-failure -j"$(nproc)" "$@" )
}

declare -A RESULT
SUITES=()
t0=$SECONDS
if [ "$ONLY" != i686 ] || [ "$NATIVE" = i686 ]; then
  SUITES+=("$NATIVE")
  echo "[test] the $NATIVE suite, natively"
  if run_native "$@"; then RESULT[$NATIVE]="passed"; else RESULT[$NATIVE]="FAILED"; fi
  RESULT[$NATIVE]+=" ($((SECONDS - t0)) s)"
fi
if [ "$NATIVE" != i686 ] && [ "$ONLY" != x86_64 ] && [ "${VANTOREL_SKIP_I686:-0}" != 1 ]; then
  SUITES+=(i686)
  t1=$SECONDS
  echo "[test] the i686 suite, in the VM (${VANTOREL_VM_CPUS:-$(nproc)} processors)"
  SELECT=()
  [ -z "${VANTOREL_I686_TESTS:-}" ] || SELECT=(-R "$VANTOREL_I686_TESTS")
  if "$ROOT/scripts/vm/test-i686.sh" "$BUILD_DIR-i686" "${SELECT[@]}" "$@"; then RESULT[i686]="passed"; else RESULT[i686]="FAILED"; fi
  RESULT[i686]+=" in the VM ($((SECONDS - t1)) s)"
  if [ $# -eq 0 ]; then
    SUITES+=("VM scripts")
    t2=$SECONDS
    echo "[test] the VM's scripts at other paths"
    if "$ROOT/tests/vm_paths_test.sh" "$BUILD_DIR-i686"; then RESULT["VM scripts"]="passed"; else RESULT["VM scripts"]="FAILED"; fi
    RESULT["VM scripts"]+=" ($((SECONDS - t2)) s)"
  fi
fi

echo
failed=0
for s in "${SUITES[@]}"; do
  echo "[test] $s suite: ${RESULT[$s]}"
  case "${RESULT[$s]}" in FAILED*) failed=1 ;; esac
done
if [ -s "$VANTOREL_RETRY_LOG" ]; then
  echo "[test] programs run twice because they died before GoogleTest started:"
  sed 's/^/[test]   /' "$VANTOREL_RETRY_LOG"
fi
exit "$failed"
