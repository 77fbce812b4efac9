#!/usr/bin/env bash
# Screenshot of the installed launcher's main window with sample lists, for
# docs/main-window.png:   launcher/tools/shoot_main_window.sh [BUILD_DIR] [OUT]
# Runs a staged copy of BUILD_DIR/install under Xvfb; leaves nothing behind
# but the picture (the install record is written for the staged copy).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="${2:-$ROOT/docs/main-window.png}"
export BUILD_DIR ROOT
STAGE="$BUILD_DIR/shoot-main"
rm -rf "$STAGE"
mkdir -p "$STAGE/Config"
cp -r "$BUILD_DIR/install/." "$STAGE/"
# Window at (20,20), 640 x 520; a few lists of programs Wine has.
printf '%s\r\n' '[Settings]' 'CheckUpdate=0' 'MonitorDesktop=0' 'ShowFloating=0' \
  'WindowPosition=1' 'MainFormLeft=20' 'MainFormTop=20' 'WindowSize=1' 'MainFormWidth=640' 'MainFormHeight=520' \
  '[ShowList]' '常用软件=常用软件' '系统工具=系统工具' '网站收藏=网站收藏' \
  | iconv -f UTF-8 -t GBK > "$STAGE/Config/Config.ini"
printf '%s\r\n' '[Application]' '常用软件=每天都用的程序' '系统工具=磁盘、注册表与任务管理' '[Web]' '网站收藏=常去的网站' \
  '[Directory]' '工作目录=' \
  '[常用软件]' '记事本=C:\windows\notepad.exe' '写字板=C:\windows\system32\write.exe' \
  '命令提示符=C:\windows\system32\cmd.exe' '资源管理器=C:\windows\explorer.exe' '控制面板=C:\windows\system32\control.exe' \
  '扫雷=C:\windows\system32\winemine.exe' '任务管理器=C:\windows\system32\taskmgr.exe' '系统目录=C:\windows' \
  '程序目录=C:\Program Files' '帮助=C:\windows\winhlp32.exe' \
  '[系统工具]' '注册表编辑器=C:\windows\regedit.exe' '任务管理器=C:\windows\system32\taskmgr.exe' \
  '[网站收藏]' '主页=http://www.vantorel.com/' \
  | iconv -f UTF-8 -t GBK > "$STAGE/Config/Lists.ini"
# shellcheck source=../../scripts/xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
"$ROOT/scripts/install-record.sh" "$STAGE"
(cd "$STAGE" && "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$STAGE/Kq-Vantorel.exe" >/dev/null 2>&1) &
PID=$!
sleep "${SHOOT_WAIT:-12}"
"$ROOT/scripts/screenshot.sh" "$BUILD_DIR/shoot-main-full.png"
convert "$BUILD_DIR/shoot-main-full.png" -crop 640x520+20+20 +repage "$OUT"
kill "$PID" 2>/dev/null || true
wait "$PID" 2>/dev/null || true
echo "[shot] $OUT"
