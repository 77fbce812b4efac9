#!/usr/bin/env bash
# Screenshot of the floating bar over a desktop picture, with its hint, for
# docs/floating-bar.png:   floatingbar/tools/shoot_bar.sh [BUILD_DIR] [OUT]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="${2:-$ROOT/docs/floating-bar.png}"
export ROOT
# shellcheck source=../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
(cd "$BUILD_DIR/bin" && "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" bar_preview.exe 12 >/dev/null 2>&1) &
PID=$!
sleep "${SHOOT_WAIT:-8}"
"$ROOT/scripts/screenshot.sh" "$BUILD_DIR/shoot-bar-full.png"
# The bar sits at the centre of the 1280 x 1024 screen, its hint below it.
convert "$BUILD_DIR/shoot-bar-full.png" -crop 320x200+480+436 +repage "$OUT"
wait "$PID" 2>/dev/null || true
echo "[shot] $OUT"
