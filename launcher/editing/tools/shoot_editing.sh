#!/usr/bin/env bash
# Pictures of the item menu and of the rename prompt, for docs/:
#   launcher/editing/tools/shoot_editing.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="${2:-$ROOT/docs}"
export ROOT
CFG="$BUILD_DIR/shoot-editing"
rm -rf "$CFG"
mkdir -p "$CFG"
printf '%s\r\n' '[Settings]' 'CheckUpdate=0' 'MonitorDesktop=0' 'ShowFloating=0' \
  'WindowPosition=1' 'MainFormLeft=20' 'MainFormTop=20' 'WindowSize=1' 'MainFormWidth=640' 'MainFormHeight=520' \
  '[ShowList]' '常用软件=常用软件' \
  | iconv -f UTF-8 -t GBK > "$CFG/Config.ini"
printf '%s\r\n' '[Application]' '常用软件=常用软件' 'N-常用软件=每天都用的程序' \
  '[常用软件]' '记事本=C:\windows\notepad.exe' '写字板=C:\windows\system32\write.exe' \
  '命令提示符=C:\windows\system32\cmd.exe' '资源管理器=C:\windows\explorer.exe' '扫雷=C:\windows\system32\winemine.exe' \
  | iconv -f UTF-8 -t GBK > "$CFG/Lists.ini"
cp "$CFG/Lists.ini" "$CFG/Lists.orig"
# shellcheck source=../../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
shoot() { # out crop mode
  local out="$1" crop="$2" mode="$3"
  cp "$CFG/Lists.orig" "$CFG/Lists.ini"
  "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$BUILD_DIR/bin/editing_preview.exe" "$CFG" "$mode" >/dev/null 2>&1 &
  local pid=$!
  sleep "${SHOOT_WAIT:-13}"
  "$ROOT/scripts/screenshot.sh" "$BUILD_DIR/shoot-editing-full.png"
  convert "$BUILD_DIR/shoot-editing-full.png" -crop "$crop" +repage "$out"
  wait "$pid" 2>/dev/null || true
  echo "[shot] $out"
}
shoot "$OUT/item-menu.png" 640x640+20+20 --item-menu
shoot "$OUT/rename-prompt.png" 640x520+20+20 --rename
