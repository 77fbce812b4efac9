#!/usr/bin/env bash
# Builds everything and runs every test under Wine and Xvfb.
#   scripts/test.sh [ctest arguments, e.g. -L unit]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/build.sh"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
# shellcheck source=xsession.sh
. "$ROOT/scripts/xsession.sh"
trap stop_session EXIT
start_xvfb
start_wineserver
cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" "$@"
