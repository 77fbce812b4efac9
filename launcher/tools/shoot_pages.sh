#!/usr/bin/env bash
# Pictures of the main window with a real list, with a category page open,
# and with search results, for docs/:   launcher/tools/shoot_pages.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="${2:-$ROOT/docs}"
export ROOT
CFG="$BUILD_DIR/shoot-pages"
rm -rf "$CFG"
mkdir -p "$CFG"
printf '%s\r\n' '[Settings]' 'CheckUpdate=0' 'MonitorDesktop=0' 'ShowFloating=0' \
  'WindowPosition=1' 'MainFormLeft=20' 'MainFormTop=20' 'WindowSize=1' 'MainFormWidth=640' 'MainFormHeight=520' \
  '[ShowList]' '常用软件=常用软件' '系统工具=系统工具' '网站收藏=网站收藏' \
  | iconv -f UTF-8 -t GBK > "$CFG/Config.ini"
printf '%s\r\n' '[Application]' '常用软件=常用软件' 'N-常用软件=每天都用的程序' '系统工具=系统工具' \
  'N-系统工具=磁盘、注册表与任务管理' '[Web]' '网站收藏=网站收藏' 'N-网站收藏=常去的网站' \
  '[Directory]' '工作目录=工作目录' \
  '[常用软件]' '记事本=C:\windows\notepad.exe' '写字板=C:\windows\system32\write.exe' \
  '命令提示符=C:\windows\system32\cmd.exe' '资源管理器=C:\windows\explorer.exe' '控制面板=C:\windows\system32\control.exe' \
  '扫雷=C:\windows\system32\winemine.exe' '任务管理器=C:\windows\system32\taskmgr.exe' '系统目录=C:\windows' \
  '帮助=C:\windows\winhlp32.exe' '已删除的程序=C:\windows\gone.exe' \
  '[系统工具]' '注册表编辑器=C:\windows\regedit.exe' '[网站收藏]' '主页=http://www.vantorel.com/' \
  | iconv -f UTF-8 -t GBK > "$CFG/Lists.ini"
cp "$CFG/Lists.ini" "$CFG/Lists.orig"
# shellcheck source=../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
shoot() { # out crop [args...]
  local out="$1" crop="$2"; shift 2
  cp "$CFG/Lists.orig" "$CFG/Lists.ini"
  "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$BUILD_DIR/bin/pages_preview.exe" "$CFG" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "${SHOOT_WAIT:-10}"
  "$ROOT/scripts/screenshot.sh" "$BUILD_DIR/shoot-pages-full.png"
  convert "$BUILD_DIR/shoot-pages-full.png" -crop "$crop" +repage "$out"
  wait "$pid" 2>/dev/null || true
  echo "[shot] $out"
}
shoot "$OUT/main-window-list.png" 640x520+20+20
shoot "$OUT/category-page.png" 640x520+20+20 --menu
shoot "$OUT/search-results.png" 760x560+20+20 --search 器
