#!/usr/bin/env bash
# Set-up, configure and build into BUILD_DIR (default: build/), then install
# into BUILD_DIR/install and prepare the Wine prefix.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh"
mkdir -p "$BUILD_DIR"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
# Configure every time: folders that appear later are picked up.
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$BUILD_DIR" -j"$(nproc)" >"$BUILD_DIR/build.log" 2>&1; then
  grep -E 'error|Error' -A3 "$BUILD_DIR/build.log" | head -80 >&2
  echo "[build] build failed; see $BUILD_DIR/build.log" >&2
  exit 1
fi
grep -E 'warning:' "$BUILD_DIR/build.log" | sort -u | head -20 >&2 || true
cmake --install "$BUILD_DIR" --prefix "$BUILD_DIR/install" >/dev/null
"$ROOT/scripts/wine-prefix.sh" "$BUILD_DIR"
