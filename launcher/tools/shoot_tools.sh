#!/usr/bin/env bash
# Screenshots of the tools window over sample data, for docs/:
#   launcher/tools/shoot_tools.sh [BUILD_DIR]
# gives docs/tools-log.png (the log panel), docs/tools-recycle.png (the
# recycle bin), docs/tools-timed-tasks.png, docs/tools-show-lists.png,
# docs/tools-fileinfo.png (file information) and docs/tools-batchadd.png
# (batch add), cropped to the window.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
export ROOT
# shellcheck source=../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
# One screen and Wine session per picture: stopping the session ends the
# modal preview.
for what in ${SHOOT_ONLY:-log bin tasks lists info batch}; do
  start_xvfb
  start_wineserver
  "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$BUILD_DIR/bin/tools_preview.exe" "$what" >/dev/null 2>&1 &
  PID=$!
  sleep "${SHOOT_WAIT:-8}"
  case "$what" in
    log) name=tools-log ;;
    bin) name=tools-recycle ;;
    info) name=tools-fileinfo ;;
    batch) name=tools-batchadd ;;
    tasks) name=tools-timed-tasks ;;
    lists) name=tools-show-lists ;;
  esac
  "$ROOT/scripts/screenshot.sh" "$BUILD_DIR/$name-full.png"
  # The window stands alone in the middle of an empty screen.
  convert "$BUILD_DIR/$name-full.png" -trim +repage "$ROOT/docs/$name.png"
  stop_session
  wait "$PID" 2>/dev/null || true
  XVFB_PID=
done
