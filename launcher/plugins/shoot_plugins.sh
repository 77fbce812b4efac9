#!/usr/bin/env bash
# Screenshot of the tools window's plug-in editor with two test plug-ins,
# for docs/: launcher/plugins/shoot_plugins.sh [BUILD_DIR] gives
# docs/plugin-editor.png, cropped to the window.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
export ROOT
# shellcheck source=../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
"$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$BUILD_DIR/bin/plugins_preview.exe" >/dev/null 2>&1 &
PID=$!
sleep "${SHOOT_WAIT:-8}"
"$ROOT/scripts/screenshot.sh" "$BUILD_DIR/plugin-editor-full.png"
# The window stands alone in the middle of an empty screen.
convert "$BUILD_DIR/plugin-editor-full.png" -trim +repage "$ROOT/docs/plugin-editor.png"
stop_session
wait "$PID" 2>/dev/null || true
