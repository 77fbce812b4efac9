#!/usr/bin/env bash
# Screenshots of the add-item and new-list dialogs over sample lists, for
# docs/: launcher/dialogs/shoot_dialogs.sh [BUILD_DIR] gives
# docs/add-app.png, add-web.png, add-dir.png, add-search.png,
# add-process.png and new-list.png, cropped to the window.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
export ROOT
# shellcheck source=../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
# One screen and Wine session per picture: stopping the session ends the
# modal preview.
for what in app web dir search process new; do
  start_xvfb
  start_wineserver
  "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$BUILD_DIR/bin/dialogs_preview.exe" "$what" >/dev/null 2>&1 &
  PID=$!
  sleep "${SHOOT_WAIT:-8}"
  name=$([ "$what" = new ] && echo new-list || echo "add-$what")
  "$ROOT/scripts/screenshot.sh" "$BUILD_DIR/$name-full.png"
  convert "$BUILD_DIR/$name-full.png" -trim +repage "$ROOT/docs/$name.png"
  stop_session
  wait "$PID" 2>/dev/null || true
  XVFB_PID=
done
