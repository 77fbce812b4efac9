#!/usr/bin/env bash
# Screenshots of the main-window mock in each installed skin, for docs/:
#   platform/ui/tools/shoot_main_mock.sh [BUILD_DIR] [OUT_DIR]
# Needs a built ui_main_mock.exe and the skins in BUILD_DIR/bin/Skin.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="$(mkdir -p "${2:-$ROOT/docs}" && cd "${2:-$ROOT/docs}" && pwd)"
export BUILD_DIR ROOT
# shellcheck source=../../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
shoot() {  # name out [args]
  local name="$1" out="$2"; shift 2
  local rect="$BUILD_DIR/bin/mock-rect.txt"
  rm -f "$rect"
  (cd "$BUILD_DIR/bin" && "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" ui_main_mock.exe --skin "$name" \
      --rect 'mock-rect.txt' --quit-after 9000 "$@" >/dev/null 2>&1) &
  local pid=$!
  for _ in $(seq 60); do [ -s "$rect" ] && break; sleep 0.5; done
  sleep 3
  read -r x y w h < <(tr -d "\r" < "$rect")
  local m=0
  "$ROOT/scripts/screenshot.sh" "$BUILD_DIR/mock-full.png"
  convert "$BUILD_DIR/mock-full.png" -crop "$((w + 2 * m))x$((h + 2 * m))+$((x - m))+$((y - m))" +repage "$out"
  wait "$pid" || true
  echo "[shot] $out"
}
for s in qingkong yese qingzhu; do shoot "$s" "$OUT/main-window-$s.png"; done
if [ "${MOCK_EXTRA:-1}" = 1 ]; then
  shoot qingkong "$OUT/main-window-menu.png" --menu
  shoot qingkong "$OUT/main-window-parts.png" --page 1 --about
fi
