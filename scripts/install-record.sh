#!/usr/bin/env bash
# Writes the launcher's install record (as the importer's hand-over leaves
# it) into the project's own Wine prefix, pointing at FOLDER:
#   BUILD_DIR=build scripts/install-record.sh FOLDER
set -euo pipefail
: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
FOLDER="$(cd "$1" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wine-env.sh
. "$HERE/wine-env.sh" 2>/dev/null
WIN_DIR="$(winepath -w "$FOLDER/" 2>/dev/null)"
REG="$BUILD_DIR/wine/install-record.reg"
{
  echo 'REGEDIT4'
  echo
  echo '[HKEY_CURRENT_USER\SOFTWARE\Kq-Vantorel]'
  echo "\"Path\"=\"${WIN_DIR//\\/\\\\}\""
  echo '"Version"="2.0.019"'
  echo '"Filename"="Kq-Vantorel.exe"'
  echo '"VersionInt"=dword:00004e33'
} > "$REG"
wine regedit /S "$(winepath -w "$REG")" >/dev/null 2>&1 || true
