#!/usr/bin/env bash
# Whether the window manager manages Wine's windows in the project's prefix:
#   BUILD_DIR=build scripts/wine-managed.sh N|Y
# Under Xvfb there is no window manager, and with managed windows Wine waits
# for one (about 2 s on every hide); on a real desktop windows want their
# frames and moving.
set -euo pipefail
: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wine-env.sh
. "$HERE/wine-env.sh" 2>/dev/null
REG="$BUILD_DIR/wine/managed.reg"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="%s"\n' "${1:-N}" > "$REG"
wine regedit /S "$(winepath -w "$REG")" >/dev/null 2>&1 || true
