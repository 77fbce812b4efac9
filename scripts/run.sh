#!/usr/bin/env bash
# Builds, installs into build/install and starts the launcher under Wine: on
# $DISPLAY when there is one, otherwise under Xvfb with a screenshot.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/build.sh"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
EXE="$BUILD_DIR/install/Kq-Vantorel.exe"
[ -f "$EXE" ] || { echo "[run] $EXE has not been built yet" >&2; exit 1; }
cd "$BUILD_DIR/install"
# No install record is written here: a first start goes through the importer
# (Gandry.exe) as a user's does, and closing it starts the launcher.
if [ -n "${DISPLAY:-}" ]; then
  "$ROOT/scripts/wine-managed.sh" Y
  exec "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$EXE"
fi
# shellcheck source=xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
"$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$EXE" &
sleep "${VANTOREL_RUN_SECONDS:-12}"
SHOT="$BUILD_DIR/screenshot-launcher.png"
"$ROOT/scripts/screenshot.sh" "$SHOT"
echo "[run] screenshot saved: $SHOT"
