#!/usr/bin/env bash
# The VM's scripts from a checkout and a build folder under /tmp at paths
# with blanks and Chinese characters (the guest mounts a tmpfs of its own on
# /tmp, and no path may depend on the kernel's command line):
#   tests/vm_paths_test.sh I686_BUILD_DIR
# Copies the checkout's scripts and cmake/ to such a place, runs the VM's
# set-up from there, makes a build folder there holding one test program of
# I686_BUILD_DIR (environment_test.exe: the prefix's code page, 32-bit Wine,
# its fonts) with a CTest file of its own, and runs it in the VM through the
# copied scripts/vm/test-i686.sh. Passes when that one test ran and passed.
# scripts/test.sh runs it after the i686 suite in the VM.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FROM="$(cd "$1" && pwd)"
PROGRAM=environment_test
[ -f "$FROM/bin/$PROGRAM.exe" ] || { echo "[vm-paths] $FROM/bin/$PROGRAM.exe is missing" >&2; exit 1; }
PLACE="$(mktemp -d "${TMPDIR:-/tmp}/vantorel 路径 test.XXXXXX")"
trap 'rm -rf "$PLACE"' EXIT
CHECKOUT="$PLACE/检出 checkout"
BUILD="$PLACE/构建 build-i686"
mkdir -p "$CHECKOUT" "$BUILD/bin"
cp -a "$ROOT/scripts" "$ROOT/cmake" "$CHECKOUT/"
cp "$FROM/bin/$PROGRAM.exe" "$FROM/bin/urlmarker.exe" "$BUILD/bin/"
# CTest's own quoting: bracket arguments take any path.
cat > "$BUILD/CTestTestfile.cmake" <<EOF
add_test([==[$PROGRAM]==] [==[$CHECKOUT/scripts/wine-run.sh]==] --build [==[$BUILD]==] [==[$BUILD/bin/$PROGRAM.exe]==] --gtest_color=no)
set_tests_properties([==[$PROGRAM]==] PROPERTIES WORKING_DIRECTORY [==[$BUILD/bin]==] TIMEOUT 900)
EOF
CACHE_ROOT="${VANTOREL_CACHE:-$(head -n1 "$ROOT/cmake/cache-dir.txt")}"
echo "[vm-paths] set-up and one test from $PLACE"
"$CHECKOUT/scripts/vm/setup.sh" "$CACHE_ROOT"
rc=0
"$CHECKOUT/scripts/vm/test-i686.sh" "$BUILD" || rc=$?
log="$BUILD/vm-out/ctest.log"
if [ "$rc" = 0 ] && grep -q "100% tests passed, 0 tests failed out of 1" "$log" 2>/dev/null; then
  echo "[vm-paths] passed"
  exit 0
fi
echo "[vm-paths] FAILED (exit code $rc)" >&2
[ ! -f "$log" ] || cat "$log" >&2
exit 1
