#!/bin/bash
# VM job: the i686 suite, as scripts/test.sh runs a suite natively. Reads
# ROOT, BUILD_DIR, JOBS and the ctest arguments (one a line) from /out;
# the prepared prefix is the disk mounted at $BUILD_DIR/wine/prefix.
set -uo pipefail
. /out/suite.env
mapfile -t CTEST_ARGS < /out/ctest-args
export BUILD_DIR VANTOREL_RETRY_LOG=/out/retried.log
# Wine's own diagnostics (a window refused for want of a display driver, a
# desktop that could not start) go into the test output.
export WINEDEBUG="${WINEDEBUG:--all,err+winediag}"
up() { cut -d' ' -f1 /proc/uptime; }
echo "[vm] $(up)s preparing the prefix"
# The prefix disk was made and prepared as the prefix of a build folder
# /vantorel-base (scripts/vm/prefix-job.sh): here that is this build.
ln -sfn "$BUILD_DIR" /vantorel-base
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
