#!/usr/bin/env bash
# Pictures of every window as a user sees it, in each skin and at 144 DPI,
# into docs/screens/ (listed by docs/screens.md):
#   scripts/shoot-screens.sh [BUILD_DIR]      (SHOOT_PASSES="qingkong yese qingzhu 144 yese-144 qingzhu-144" by default)
#   scripts/shoot-screens.sh --index           (only the index page, from the pictures there)
# SHOOT_ONLY (a regular expression) takes only the windows whose names match.
# The passes yese-144 and qingzhu-144 take only the windows in a skinned frame
# (SKINNED_144 below): the others look at 144 DPI as in 晴空.
# Passes may run side by side, each with its own SHOOT_ENV suffix (its own
# prefix and X screen); then --index once they are done.
# Uses the preview programs of the README on sample data under Xvfb. Each
# picture is the windows' area only (the black screen around them trimmed),
# stored as an 8-bit palette PNG.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_ARG="${1:-$ROOT/build}"; [ "$BUILD_ARG" = --index ] && BUILD_ARG="$ROOT/build"
BUILD="$(cd "$BUILD_ARG" && pwd)"
export ROOT
OUT="$ROOT/docs/screens"
BIN="$BUILD/bin"
# A Wine prefix of its own (its DPI is changed, its programs are ended
# between pictures), beside the one the tests use.
export BUILD_DIR="$BUILD/shoot-env${SHOOT_ENV:-}"
mkdir -p "$BUILD_DIR"
ln -sfn "$BIN" "$BUILD_DIR/bin"
ln -sf "$BUILD/CMakeCache.txt" "$BUILD_DIR/CMakeCache.txt"
[ "${1:-}" = --index ] || "$ROOT/scripts/wine-prefix.sh" "$BUILD_DIR"
WAIT="${SHOOT_WAIT:-15}"  # looks, two seconds apart
mkdir -p "$OUT"
SKINNED_144='^(main-window|category-page|settings-.*|tools-.*|plugin-editor|dialog-.*)$'

CFG="$BUILD/shoot-screens${SHOOT_ENV:-}"
rm -rf "$CFG"
mkdir -p "$CFG"
lists() {
  # Page icons from the installed set (Icons\ beside the programs).
  printf '%s\r\n' '[Application]' '常用软件=常用软件' 'N-常用软件=每天都用的程序' 'I-常用软件=Icons\27.ico' \
    '系统目录=系统目录' 'N-系统目录=磁盘、注册表与任务管理' 'I-系统目录=Icons\17.ico' '软件=软件' \
    'I-软件=Icons\16.ico' '[Web]' '网站收藏=网站收藏' 'N-网站收藏=常去的网站' 'I-网站收藏=Icons\26.ico' \
    '[Directory]' '工作目录=工作目录' 'I-工作目录=Icons\25.ico' \
    '[常用软件]' '记事本=C:\windows\notepad.exe' '写字板=C:\windows\system32\write.exe' \
    '命令提示符=C:\windows\system32\cmd.exe' '资源管理器=C:\windows\explorer.exe' \
    '控制面板=C:\windows\system32\control.exe' '扫雷=C:\windows\system32\winemine.exe' \
    '任务管理器=C:\windows\system32\taskmgr.exe' '系统目录=C:\windows' '关于 Wine=C:\windows\system32\winver.exe' \
    '[系统目录]' '注册表编辑器=C:\windows\regedit.exe' '[软件]' '记事本=C:\windows\notepad.exe' \
    '[网站收藏]' '主页=http://www.vantorel.com/' '[工作目录]' '系统=C:\windows' \
    | iconv -f UTF-8 -t GBK > "$CFG/Lists.ini"
}
config() { # skin file (Windows path) [extra lines...]
  local skin="$1"; shift
  # The window's size is stored in pixels: at 144 DPI it starts at its own size.
  local size=('WindowSize=1' 'MainFormWidth=640' 'MainFormHeight=520')
  [ "$dpi" = 144 ] && size=('WindowSize=0')
  # An extra line replaces the default of the same key.
  local line extra keep=()
  for line in 'CheckUpdate=0' 'MonitorDesktop=0' 'ShowFloating=0' "SkinPath=$skin" \
    'WindowPosition=1' 'MainFormLeft=20' 'MainFormTop=70' "${size[@]}"; do
    for extra in "$@"; do [ "${extra%%=*}" = "${line%%=*}" ] && continue 2; done
    keep+=("$line")
  done
  printf '%s\r\n' '[Settings]' "${keep[@]}" "$@" '[ShowList]' '系统目录=系统目录' '常用软件=常用软件' '软件=软件' \
    | iconv -f UTF-8 -t GBK > "$CFG/Config.ini"
}

# shellcheck source=xsession.sh
. "$ROOT/scripts/xsession.sh"
wine_env() { ( . "$ROOT/scripts/wine-env.sh"; "$@" ); }
set_dpi() {
  wine_env wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 || true
  wine_env wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 || true
  wine_env wineserver -k >/dev/null 2>&1 || true
  wine_env wineserver -w >/dev/null 2>&1 || true
}
# The news window fetches its news file from a server on this machine (the
# tested copy in bin/tested/ takes it from VANTOREL_TEST_SERVER), serving the
# tests' sample.
NEWS_PID=""
start_news_server() {
  local port_file="$CFG/news-port"
  python3 - "$ROOT/newswindow/tests/fixtures/news_sample.xml" "$port_file" <<'PY' &
import http.server, sys
body = open(sys.argv[1], 'rb').read()
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
open(sys.argv[2], 'w').write(str(server.server_port))
server.serve_forever()
PY
  NEWS_PID=$!
  local i
  for i in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
  export VANTOREL_TEST_SERVER="http://127.0.0.1:$(cat "$port_file")"
  # The window keeps its news file beside the program: a copy of its own.
  mkdir -p "$CFG/news"
  cp "$BIN/tested/Brivel.exe" "$CFG/news/"
}
cleanup() { [ -n "$NEWS_PID" ] && kill "$NEWS_PID" 2>/dev/null; set_dpi 96; stop_session; }
if [ "${1:-}" != --index ]; then
trap cleanup EXIT
start_xvfb
start_wineserver
start_news_server

end_tree() { # pid: the process and everything it started
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do end_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
shoot() { # name program [args...]   (a program without a folder is taken from the build's bin/)
  local name="$1" program="$2" dir="$BIN"; shift 2
  [[ "$name" =~ ${SHOOT_ONLY:-.} ]] || return 0
  case "$PASS" in *-144) [[ "$name" =~ $SKINNED_144 ]] || return 0 ;; esac
  # Windows that take no skin (their pictures differ only by what moves).
  case "$PASS:$name" in yese:floating-bar|yese:importer|qingzhu:floating-bar|qingzhu:importer) return 0 ;; esac
  case "$program" in */*) dir="$(dirname "$program")"; program="$(basename "$program")" ;; esac
  lists
  (cd "$dir" && "$ROOT/scripts/wine-run.sh" --build "$BUILD_DIR" "$program" "$@" >/dev/null 2>&1) &
  local pid=$!
  # Until the windows are up and stay the same for two looks in a row.
  local full="$BUILD_DIR/shoot-screens-full.png" last="" now="" i
  sleep 3
  for i in $(seq "$WAIT"); do
    sleep 2
    "$ROOT/scripts/screenshot.sh" "$full"
    now="$(convert "$full" -trim -format '%wx%h%X%Y' info: 2>/dev/null || true)"
    if [ -n "$now" ] && [ "$now" = "$last" ] && [ "${now%%x*}" -gt 8 ]; then break; fi
    last="$now"
  done
  sleep 1
  "$ROOT/scripts/screenshot.sh" "$full"
  # Without a notification area on the X screen Wine shows a tray window of
  # its own in the top left corner (the windows keep clear of it): blacked out.
  local tray
  tray="$(xwininfo -display "$DISPLAY" -root -tree 2>/dev/null | sed -n 's/.*"Wine System Tray".* \([0-9]*x[0-9]*+-*[0-9]*+-*[0-9]*\) .*/\1/p' | head -n 1)"
  if [[ "$tray" =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]]; then
    local x="${BASH_REMATCH[3]}" y="${BASH_REMATCH[4]}"
    convert "$full" -fill black -draw "rectangle $((x - 2)),$((y - 2)) $((x + BASH_REMATCH[1] + 2)),$((y + BASH_REMATCH[2] + 2))" "$full"
  fi
  # CROP (WxH around the screen's centre, or its GRAVITY) for a window over a
  # desktop picture or far from the others.
  if [ -n "${CROP:-}" ]; then
    convert "$full" -gravity "${GRAVITY:-center}" -crop "$CROP+0+0" +repage -colors 256 "PNG8:$OUT/$name-$PASS.png"
  else
    convert "$full" -trim +repage -colors 256 "PNG8:$OUT/$name-$PASS.png"
  fi
  # The program ends before the next picture (the prefix's server and
  # services stay up, which keeps the next start quick).
  end_tree "$pid"
  wait "$pid" 2>/dev/null || true
  echo "[shot] $name-$PASS.png"
}

for PASS in ${SHOOT_PASSES:-qingkong yese qingzhu 144 yese-144 qingzhu-144}; do
  skin="$PASS"; dpi=96
  case "$PASS" in 144) skin=qingkong; dpi=144 ;; *-144) skin="${PASS%-144}"; dpi=144 ;; esac
  set_dpi "$dpi"
  SKIN_WIN="$(wine_env winepath -w "$BIN/Skin/$skin.skn" 2>/dev/null)"
  export VANTOREL_PREVIEW_SKIN="$SKIN_WIN"
  config "$SKIN_WIN"
  shoot main-window pages_preview.exe "$CFG"
  shoot category-page pages_preview.exe "$CFG" --menu
  shoot search-results pages_preview.exe "$CFG" --search 器
  shoot view-menu pages_preview.exe "$CFG" --view-menu
  shoot page-menu pages_preview.exe "$CFG" --page-menu
  shoot tray-menu pages_preview.exe "$CFG" --tray-menu
  # Clear of the main window, which is larger at 144 DPI.
  balloon_crop=480x200; [ "$dpi" = 144 ] && balloon_crop=360x150
  GRAVITY=southeast CROP="$balloon_crop" shoot balloon pages_preview.exe "$CFG" --balloon
  shoot item-menu editing_preview.exe "$CFG" --item-menu
  shoot rename-prompt editing_preview.exe "$CFG" --rename
  for what in app web dir search process new; do shoot "dialog-$what" dialogs_preview.exe "$what"; done
  shoot settings-main settings_preview.exe
  shoot settings-floating settings_preview.exe floating
  for what in log bin tasks lists info batch; do shoot "tools-$what" tools_preview.exe "$what"; done
  shoot plugin-editor plugins_preview.exe
  shoot about-box about_preview.exe
  # The floating window from a copy of the library whose own settings place
  # it beside the main window.
  mkdir -p "$CFG/fl/Config"
  cp "$BIN/Floating.dll" "$CFG/fl/"
  printf '%s\r\n' '[Settings]' 'FLeft=940' 'FTop=100' > "$CFG/fl/Config/Config.ini"
  config "$SKIN_WIN" 'ShowFloating=1' "FPATH=$(wine_env winepath -w "$CFG/fl/Floating.dll" 2>/dev/null)"
  shoot floating-window pages_preview.exe "$CFG"
  config "$SKIN_WIN"
  CROP=560x360 shoot floating-bar bar_preview.exe 12
  shoot toast prompt_preview.exe
  shoot importer import_preview.exe
  shoot updater-offer updater_look.exe offer --quit-after 20000
  shoot updater-progress updater_look.exe progress --quit-after 20000
  shoot news-window "$CFG/news/Brivel.exe" Start
done
fi

# A window that looks the same in every skin is kept in 晴空 only.
for name in "$OUT"/*-qingkong.png; do
  [ -f "$name" ] || continue
  for p in yese qingzhu; do
    other="${name%-qingkong.png}-$p.png"
    if [ -f "$other" ] && [ "$(compare -metric AE "$name" "$other" null: 2>&1 || true)" = 0 ]; then rm -f "$other"; fi
  done
done
for name in "$OUT"/*-144.png; do
  case "$name" in *-yese-144.png|*-qingzhu-144.png) continue ;; esac
  for p in yese qingzhu; do
    other="${name%-144.png}-$p-144.png"
    if [ -f "$other" ] && [ "$(compare -metric AE "$name" "$other" null: 2>&1 || true)" = 0 ]; then rm -f "$other"; fi
  done
done

# The index page: one row a window, one column a pass.
{
  echo '# Every window, as a user sees it'
  echo
  echo 'Taken by `scripts/shoot-screens.sh` with the preview programs of the README on'
  echo 'sample data under Xvfb and Wine: the skins 晴空 (qingkong), 夜色 (yese) and 青竹'
  echo '(qingzhu) at 96 DPI, and at 144 DPI 晴空, and 夜色 and 青竹 for the windows in a'
  echo 'skinned frame.'
  echo
  echo '| window | 晴空 | 夜色 | 青竹 | 晴空 144 DPI | 夜色 144 DPI | 青竹 144 DPI |'
  echo '|---|---|---|---|---|---|---|'
  while IFS='|' read -r name title; do
    row="| $title |"
    for p in qingkong yese qingzhu 144 yese-144 qingzhu-144; do
      if [ -f "$OUT/$name-$p.png" ]; then row="$row ![$title $p](screens/$name-$p.png) |"
      elif [ "$p" != 144 ] && [ "${p%-144}" = "$p" ] && [ -f "$OUT/$name-qingkong.png" ]; then row="$row as in 晴空 |"
      elif [ "${p%-144}" != "$p" ] && [[ "$name" =~ $SKINNED_144 ]] && [ -f "$OUT/$name-144.png" ]; then row="$row as in 晴空 |"
      else row="$row |"; fi
    done
    echo "$row"
  done <<'LIST'
main-window|main window with a real list
category-page|category page (application menu)
page-menu|page menu
search-results|search results
view-menu|view menu
tray-menu|tray menu
balloon|tray balloon
item-menu|item menu
rename-prompt|rename prompt
dialog-app|add an application item
dialog-web|add a web item
dialog-dir|add a directory item
dialog-search|super add: search
dialog-process|super add: processes
dialog-new|new list
settings-main|settings: program
settings-floating|settings: floating window
tools-log|tools: run log
tools-bin|tools: recycle bin
tools-tasks|tools: timed tasks
tools-lists|tools: shown lists
tools-info|tools: file information
tools-batch|tools: batch add
plugin-editor|tools: plug-ins
about-box|About
floating-window|floating window
floating-bar|floating bar with its hint
toast|new-shortcut toast
importer|importer
updater-offer|updater: offer
updater-progress|updater: progress
news-window|news window
LIST
} > "$ROOT/docs/screens.md"
echo "[shot] docs/screens.md"
