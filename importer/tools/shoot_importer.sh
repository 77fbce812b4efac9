#!/usr/bin/env bash
# Screenshot of the importer after an import, for docs/importer.png:
#   importer/tools/shoot_importer.sh [BUILD_DIR] [OUT]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="${2:-$ROOT/docs/importer.png}"
export BUILD_DIR ROOT
# shellcheck source=../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
("$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$BUILD_DIR/bin/import_preview.exe" >/dev/null 2>&1) &
PID=$!
sleep "${SHOOT_WAIT:-10}"
"$ROOT/scripts/screenshot.sh" "$BUILD_DIR/shoot-importer-full.png"
# The window alone (the black screen around it trimmed), at whatever size
# the prefix's DPI gives it.
convert "$BUILD_DIR/shoot-importer-full.png" -trim +repage "$OUT"
kill "$PID" 2>/dev/null || true
wait "$PID" 2>/dev/null || true
echo "[shot] $OUT"
