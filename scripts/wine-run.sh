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
exec wine "$@"
