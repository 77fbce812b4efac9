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
exit $?
