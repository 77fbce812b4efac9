#!/usr/bin/env bash
# Prepares the Wine prefix of a build folder (idempotent):
#   scripts/wine-prefix.sh BUILD_DIR
set -euo pipefail
BUILD_DIR="$(cd "$1" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wine-env.sh
. "$HERE/wine-env.sh"
STAMP="$WINEPREFIX/.vantorel-ready-3"
label_drive_c() {
  # A fixed volume label for C:, which the folder picker's tests read.
  if [ -d "$WINEPREFIX/drive_c" ] && [ ! -f "$WINEPREFIX/drive_c/.windows-label" ]; then
    printf 'VANTOREL\n' > "$WINEPREFIX/drive_c/.windows-label"
  fi
}
# Wine draws caption buttons with Marlett, which comes with Wine's own fonts
# (the fonts-wine package): a prefix made before they were installed lacks
# it. Only Marlett is placed: Wine's Tahoma would shadow the CJK replacement.
wine_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  for f in /usr/share/wine/fonts/marlett.ttf; do
    if [ -f "$f" ] && [ -d "$fonts" ] && [ ! -f "$fonts/$(basename "$f")" ]; then
      cp "$f" "$fonts/" 2>/dev/null || true
    fi
  done
}
if [ -f "$STAMP" ]; then label_drive_c; wine_fonts; exit 0; fi
# Parallel test processes may all find the prefix unprepared: one prepares
# it, the others wait for it (and find the stamp).
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
if ! flock -w 600 9; then
  echo "[wine] timed out waiting for another preparation of $WINEPREFIX" >&2
  exit 1
fi
if [ -f "$STAMP" ]; then label_drive_c; wine_fonts; exit 0; fi
echo "[wine] preparing the prefix $WINEPREFIX" >&2
# Neither step may hang a test run: a persistent wineserver never ends by
# itself, so waiting for it is bounded.
# A prefix started beforehand (the test VM's disk) needs no first start.
if [ ! -f "$WINEPREFIX/.vantorel-started" ]; then
  timeout 300 wineboot -i >/dev/null 2>&1 || true
  timeout 60 wineserver -w || true
fi

# A harmless stand-in for the browser: the http/https open verbs run our own
# urlmarker.exe, which only records the address it was given.
MARKER_WIN="$(winepath -w "$BUILD_DIR/bin/urlmarker.exe" 2>/dev/null)"
MARKER_REG="${MARKER_WIN//\\/\\\\}"

REG="$BUILD_DIR/wine/prefix.reg"
{
  echo 'REGEDIT4'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]'
  for f in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "MS Sans Serif" "SimSun" "Microsoft YaHei" "宋体" "微软雅黑"; do
    echo "\"$f\"=\"WenQuanYi Micro Hei\""
  done
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\DllOverrides]'
  echo '"winemenubuilder.exe"=""'
  echo
  for scheme in http https; do
    echo "[HKEY_CLASSES_ROOT\\$scheme]"
    echo "@=\"URL:$scheme\""
    echo '"URL Protocol"=""'
    echo "[HKEY_CLASSES_ROOT\\$scheme\\shell\\open\\command]"
    echo "@=\"\\\"$MARKER_REG\\\" \\\"%1\\\"\""
    echo
  done
  echo '[HKEY_CURRENT_USER\Software\Wine\WineDbg]'
  echo '"ShowCrashDialog"=dword:00000000'
  echo
} > "$REG"
# regedit reads REGEDIT4 files in the ANSI code page.
iconv -f UTF-8 -t GBK "$REG" > "$REG.gbk"
timeout 120 wine regedit /S "$(winepath -w "$REG.gbk")" >/dev/null 2>&1 || true
timeout 60 wineserver -w || true
label_drive_c
wine_fonts
touch "$STAMP"
echo "[wine] prefix ready" >&2
