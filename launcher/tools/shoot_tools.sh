#!/usr/bin/env bash
# Screenshots of the tools window over sample data, for docs/:
#   launcher/tools/shoot_tools.sh [BUILD_DIR]
# gives docs/tools-log.png (the log panel), docs/tools-recycle.png (the
# recycle bin), docs/tools-timed-tasks.png and docs/tools-show-lists.png,
# cropped to the window.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
export ROOT
# shellcheck source=../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
# One screen and Wine session per picture: stopping the session ends the
# modal preview.
for what in log bin tasks lists; do
  start_xvfb
  start_wineserver
  "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$BUILD_DIR/bin/tools_preview.exe" "$what" >/dev/null 2>&1 &
  PID=$!
  sleep "${SHOOT_WAIT:-8}"
  case "$what" in
    log) name=tools-log ;; bin) name=tools-recycle ;; tasks) name=tools-timed-tasks ;; *) name=tools-show-lists ;;
  esac
  "$ROOT/scripts/screenshot.sh" "$BUILD_DIR/$name-full.png"
  # The window stands alone in the middle of an empty screen.
  convert "$BUILD_DIR/$name-full.png" -trim +repage "$ROOT/docs/$name.png"
  stop_session
  wait "$PID" 2>/dev/null || true
  XVFB_PID=
done
