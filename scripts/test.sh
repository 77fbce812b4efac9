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
# A test that fails is run once more before the run counts it as failed:
# a few programs have been seen to die at start-up under Wine when many start
# at once; the output of the first try is still printed.
ctest --output-on-failure -j"$(nproc)" --repeat until-pass:2 "$@"
