#!/usr/bin/env bash
# Runs a Windows program in the project's Wine prefix:
#   scripts/wine-run.sh --build BUILD_DIR program.exe [args...]
set -euo pipefail
if [ "${1:-}" = "--build" ]; then BUILD_DIR="$2"; shift 2; fi
: "${BUILD_DIR:?usage: wine-run.sh --build BUILD_DIR program [args]}"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wine-env.sh
. "$HERE/wine-env.sh"
[ -f "$WINEPREFIX/.vantorel-ready-3" ] || "$HERE/wine-prefix.sh" "$BUILD_DIR"
# Wine starts some of its own helper processes (the desktop window, services)
# from whichever program first needs them, and they inherit that program's
# output. Collect the output in a file so that such a helper never keeps the
# caller (CTest) waiting for the end of a pipe after the program has ended.
OUT="$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")"
trap 'cat "$OUT" 2>/dev/null; rm -f "$OUT"' EXIT
set +e
wine "$@" >"$OUT" 2>&1 </dev/null
rc=$?
# A test program (run with GoogleTest's options) that ended in failure
# before GoogleTest's first line never ran a test: Wine has been seen to lose
# a process at start-up when many start at once. Such a program is run once
# more, and the run lists it (RETRIED); a test that ran and failed is never
# run again.
gtest=0
for a in "$@"; do case "$a" in --gtest_*) gtest=1 ;; esac; done
if [ "$rc" != 0 ] && [ "$gtest" = 1 ] &&
   ! grep -q -e '^\[==========\] ' -e '^Note: Google Test filter' "$OUT"; then
  line="RETRIED $(basename "$1") (exit code $rc before GoogleTest started)"
  echo "[wine-run] $line" >>"$OUT"
  echo "$line" >>"${VANTOREL_RETRY_LOG:-$BUILD_DIR/retried.log}"
  wine "$@" >>"$OUT" 2>&1 </dev/null
  rc=$?
fi
exit $rc
