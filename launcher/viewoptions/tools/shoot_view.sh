#!/usr/bin/env bash
# Pictures of the view menu over the real main window and of the settings
# dialog's hot-key page, for docs/:
#   launcher/viewoptions/tools/shoot_view.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="${2:-$ROOT/docs}"
mkdir -p "$OUT"
export ROOT
CFG="$BUILD_DIR/shoot-view"
rm -rf "$CFG"
mkdir -p "$CFG"
printf '%s\r\n' '[Settings]' 'CheckUpdate=0' 'MonitorDesktop=0' 'ShowFloating=0' \
  'WindowPosition=1' 'MainFormLeft=20' 'MainFormTop=20' 'WindowSize=1' 'MainFormWidth=640' 'MainFormHeight=520' \
  '[View]' 'Report=1' 'LargeIcon=0' '[ShowList]' '常用软件=常用软件' \
  | iconv -f UTF-8 -t GBK > "$CFG/Config.ini"
printf '%s\r\n' '[Application]' '常用软件=常用软件' \
  '[常用软件]' '记事本=C:\windows\notepad.exe' '命令提示符=C:\windows\system32\cmd.exe' \
  '资源管理器=C:\windows\explorer.exe' '系统目录=C:\windows' \
  | iconv -f UTF-8 -t GBK > "$CFG/Lists.ini"
# shellcheck source=../../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
shoot() { # out crop program [args...]
  local out="$1" crop="$2" program="$3"; shift 3
  "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$BUILD_DIR/bin/$program" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "${SHOOT_WAIT:-10}"
  "$ROOT/scripts/screenshot.sh" "$BUILD_DIR/shoot-view-full.png"
  if [ "$crop" = trim ]; then
    convert "$BUILD_DIR/shoot-view-full.png" -trim +repage "$out"
  else
    convert "$BUILD_DIR/shoot-view-full.png" -crop "$crop" +repage "$out"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "[shot] $out"
}
shoot "$OUT/view-menu.png" 840x540+10+10 pages_preview.exe "$CFG" --view-menu
shoot "$OUT/hotkey-page.png" trim settings_preview.exe
