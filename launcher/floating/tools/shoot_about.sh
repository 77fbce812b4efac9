#!/usr/bin/env bash
# Pictures of the About box and of the floating window beside the main
# window, for docs/:   launcher/floating/tools/shoot_about.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="${2:-$ROOT/docs}"
export ROOT
CFG="$BUILD_DIR/shoot-floating"
rm -rf "$CFG"
mkdir -p "$CFG/fl/Config"
cp "$BUILD_DIR/bin/Floating.dll" "$CFG/fl/"
printf '%s\r\n' '[Settings]' 'FLeft=680' 'FTop=60' > "$CFG/fl/Config/Config.ini"
printf '%s\r\n' '[Settings]' 'CheckUpdate=0' 'MonitorDesktop=0' 'ShowFloating=1' \
  "FPATH=Z:${CFG//\//\\}\\fl\\Floating.dll" \
  'WindowPosition=1' 'MainFormLeft=20' 'MainFormTop=20' 'WindowSize=1' 'MainFormWidth=640' 'MainFormHeight=520' \
  '[ShowList]' '常用软件=常用软件' \
  | iconv -f UTF-8 -t GBK > "$CFG/Config.ini"
printf '%s\r\n' '[Application]' '常用软件=常用软件' '[常用软件]' '记事本=C:\windows\notepad.exe' \
  '命令提示符=C:\windows\system32\cmd.exe' '资源管理器=C:\windows\explorer.exe' \
  | iconv -f UTF-8 -t GBK > "$CFG/Lists.ini"
# shellcheck source=../../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
(cd "$BUILD_DIR/bin" && "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" about_preview.exe >/dev/null 2>&1) &
PID=$!
sleep "${SHOOT_WAIT:-10}"
"$ROOT/scripts/screenshot.sh" "$BUILD_DIR/shoot-about-full.png"
# The box is centred on the 1280 x 1024 screen.
convert "$BUILD_DIR/shoot-about-full.png" -crop 342x295+469+364 +repage "$OUT/about-box.png"
# A fresh session for the second picture: the preview goes with the old one.
stop_session
kill "$PID" 2>/dev/null || true
wait "$PID" 2>/dev/null || true
start_xvfb
start_wineserver
echo "[shot] $OUT/about-box.png"
"$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$BUILD_DIR/bin/pages_preview.exe" "$CFG" >/dev/null 2>&1 &
PID=$!
sleep "${SHOOT_WAIT:-10}"
"$ROOT/scripts/screenshot.sh" "$BUILD_DIR/shoot-floating-full.png"
convert "$BUILD_DIR/shoot-floating-full.png" -crop 800x560+10+10 +repage "$OUT/floating-window.png"
kill "$PID" 2>/dev/null || true
wait "$PID" 2>/dev/null || true
echo "[shot] $OUT/floating-window.png"
