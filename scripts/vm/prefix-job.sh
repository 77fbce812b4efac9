#!/bin/bash
# VM job: makes the win32 Wine prefix of the test VM's disk, mounted at
# /vantorel-base/wine/prefix: started once, then prepared by
# scripts/wine-prefix.sh as the prefix of a build folder /vantorel-base. A
# suite run links /vantorel-base to its own build folder, so that what the
# prefix names there (the user folders, the browser stand-in) is the build's.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR=/vantorel-base
mkdir -p "$BUILD_DIR/bin"
. "$ROOT/scripts/wine-env.sh"
timeout 900 wineboot -i >/dev/null 2>&1
timeout 120 wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || exit 1
# scripts/wine-prefix.sh then skips the first start (minutes under emulation).
touch "$WINEPREFIX/.vantorel-started"
"$ROOT/scripts/wine-prefix.sh" "$BUILD_DIR"
