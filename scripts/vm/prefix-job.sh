#!/bin/bash
# VM job: starts a win32 Wine prefix on the disk mounted at
# /vantorel-base/wine/prefix, in the environment of the project's prefixes
# (scripts/wine-env.sh), and nothing of a build folder's own.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR=/vantorel-base
. "$ROOT/scripts/wine-env.sh"
timeout 900 wineboot -i >/dev/null 2>&1
timeout 120 wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || exit 1
# scripts/wine-prefix.sh then skips the first start (minutes under emulation).
touch "$WINEPREFIX/.vantorel-started"
