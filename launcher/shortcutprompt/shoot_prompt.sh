#!/usr/bin/env bash
# Screenshot of the new-shortcut toast for docs/:
#   launcher/shortcutprompt/shoot_prompt.sh [BUILD_DIR]
# gives docs/shortcut-prompt.png, the bottom right corner of the screen with
# the toast over a plain desktop.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
export ROOT
# shellcheck source=../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
"$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$BUILD_DIR/bin/prompt_preview.exe" >/dev/null 2>&1 &
PID=$!
sleep "${SHOOT_WAIT:-8}"
"$ROOT/scripts/screenshot.sh" "$BUILD_DIR/shortcut-prompt-full.png"
# The corner: the toast and a little of the screen around it.
convert "$BUILD_DIR/shortcut-prompt-full.png" -gravity SouthEast -crop 300x120+0+0 +repage "$ROOT/docs/shortcut-prompt.png"
stop_session
wait "$PID" 2>/dev/null || true
