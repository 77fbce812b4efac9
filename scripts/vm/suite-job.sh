#!/bin/bash
# VM job: the i686 suite, as scripts/test.sh runs a suite natively. Reads
# ROOT, BUILD_DIR, JOBS and the ctest arguments (one a line) from /out;
# the prefix's started state is the disk mounted at $BUILD_DIR/wine/prefix.
set -uo pipefail
. /out/suite.env
mapfile -t CTEST_ARGS < /out/ctest-args
export BUILD_DIR VANTOREL_RETRY_LOG=/out/retried.log
up() { cut -d' ' -f1 /proc/uptime; }
echo "[vm] $(up)s preparing the prefix"
# The prefix disk was made under /vantorel-base: its user folders (Desktop,
# Documents, ...) link to that folder's wine/home, which only this build's
# own wine/home stands for here. The disk is a snapshot: nothing is kept.
for link in "$BUILD_DIR"/wine/prefix/drive_c/users/*/*; do
  [ -L "$link" ] || continue
  target=$(readlink "$link")
  case "$target" in /vantorel-base/*) ln -sfn "$BUILD_DIR/${target#/vantorel-base/}" "$link" ;; esac
done
mkdir -p "$BUILD_DIR/wine/home"
"$ROOT/scripts/wine-prefix.sh" "$BUILD_DIR" || exit 1
echo "[vm] $(up)s starting Xvfb and the wineserver"
. "$ROOT/scripts/xsession.sh"
start_xvfb || exit 1
start_wineserver
echo "[vm] $(up)s running the tests"
cd "$BUILD_DIR"
ctest --output-on-failure -j"$JOBS" "${CTEST_ARGS[@]}" 2>&1 | tee /out/ctest.log
rc=${PIPESTATUS[0]}
stop_session
echo "[vm] $(up)s done"
exit "$rc"
