#!/usr/bin/env bash
# Screenshots of the updater's offer and of its window during a download,
# for docs/:  updater/tools/shoot.sh [BUILD_DIR] [OUT_DIR]
# Needs a built updater_look.exe (a test build).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="$(mkdir -p "${2:-$ROOT/docs}" && cd "${2:-$ROOT/docs}" && pwd)"
export BUILD_DIR ROOT
# shellcheck source=../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
shoot() {  # mode out
  local mode="$1" out="$2"
  local rect="$BUILD_DIR/bin/look-rect.txt"
  rm -f "$rect"
  (cd "$BUILD_DIR/bin" && "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" updater_look.exe "$mode" \
      --rect look-rect.txt --quit-after 12000 >/dev/null 2>&1) &
  local pid=$!
  for _ in $(seq 60); do [ -s "$rect" ] && break; sleep 0.5; done
  read -r x y w h < <(tr -d "\r" < "$rect")
  "$ROOT/scripts/screenshot.sh" "$BUILD_DIR/look-full.png"
  convert "$BUILD_DIR/look-full.png" -crop "${w}x${h}+${x}+${y}" +repage "$out"
  wait "$pid" || true
  echo "[shot] $out"
}
shoot offer "$OUT/updater-offer.png"
shoot progress "$OUT/updater-progress.png"
