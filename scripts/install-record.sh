#!/usr/bin/env bash
# Writes the launcher's install record (as the importer's hand-over leaves
# it) into the project's own Wine prefix, pointing at FOLDER:
#   BUILD_DIR=build scripts/install-record.sh FOLDER
set -euo pipefail
: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
FOLDER="$(cd "$1" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# The version of cmake/version.txt, as the program writes it.
VERSION_TEXT=$(sed -n 's/^VERSION_TEXT=//p' "$HERE/../cmake/version.txt")
VERSION_INT=$(sed -n 's/^VERSION_INT=//p' "$HERE/../cmake/version.txt")
# shellcheck source=wine-env.sh
. "$HERE/wine-env.sh" 2>/dev/null
WIN_DIR="$(winepath -w "$FOLDER/" 2>/dev/null)"
REG="$BUILD_DIR/wine/install-record.reg"
{
  echo 'REGEDIT4'
  echo
  echo '[HKEY_CURRENT_USER\SOFTWARE\Kq-Vantorel]'
  echo "\"Path\"=\"${WIN_DIR//\\/\\\\}\""
  echo "\"Version\"=\"$VERSION_TEXT\""
  echo '"Filename"="Kq-Vantorel.exe"'
  printf '"VersionInt"=dword:%08x\n' "$VERSION_INT"
} > "$REG"
wine regedit /S "$(winepath -w "$REG")" >/dev/null 2>&1 || true
