#!/usr/bin/env bash
# Set-up, configure and build into BUILD_DIR (default: build/), then install
# into BUILD_DIR/install and prepare the Wine prefix.
#
# BUILD_DIR is built for the architecture the tests can run in here (see
# setup.sh; VANTOREL_ARCH=i686|x86_64 overrides). When that is not i686, the
# 32-bit programs that ship are also built, with their tests, into
# BUILD_DIR-i686 (VANTOREL_SKIP_I686=1 skips it); those tests run in a VM
# under software emulation, so their time-outs are three times longer.
# VANTOREL_JOBS sets the parallel compile jobs (default: every processor).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh"
ARCH="${VANTOREL_ARCH:-$(cat "${VANTOREL_CACHE:-$(head -n1 "$ROOT/cmake/cache-dir.txt")}/test-arch")}"
mkdir -p "$BUILD_DIR"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"

configure_and_build() { # dir arch [cmake options...]
  local dir="$1" arch="$2"; shift 2
  mkdir -p "$dir"
  # A folder configured for the other architecture starts anew.
  if [ -f "$dir/CMakeCache.txt" ] &&
     ! grep -q "^CMAKE_TOOLCHAIN_FILE:.*toolchain-$arch-mingw.cmake" "$dir/CMakeCache.txt"; then
    rm -rf "$dir"; mkdir -p "$dir"
  fi
  # Configure every time: folders that appear later are picked up.
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$arch-mingw.cmake" "$@" >/dev/null
  if ! cmake --build "$dir" -j"${VANTOREL_JOBS:-$(nproc)}" >"$dir/build.log" 2>&1; then
    grep -E 'error|Error' -A3 "$dir/build.log" | head -80 >&2
    echo "[build] build failed; see $dir/build.log" >&2
    exit 1
  fi
  grep -E 'warning:' "$dir/build.log" | sort -u | head -20 >&2 || true
}

configure_and_build "$BUILD_DIR" "$ARCH"
cmake --install "$BUILD_DIR" --prefix "$BUILD_DIR/install" >/dev/null
if [ "$ARCH" != i686 ] && [ "${VANTOREL_SKIP_I686:-0}" != 1 ]; then
  # Only the tests that will run there are built (VANTOREL_I686_TESTS).
  configure_and_build "$BUILD_DIR-i686" i686 -DVANTOREL_TESTS=ON -DVANTOREL_TIMEOUT_SCALE=3 \
    -DVANTOREL_TEST_SELECT="${VANTOREL_I686_TESTS:-}"
  cmake --install "$BUILD_DIR-i686" --prefix "$BUILD_DIR-i686/install" >/dev/null
fi
"$ROOT/scripts/wine-prefix.sh" "$BUILD_DIR"
