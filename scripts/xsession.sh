# Sourced: start an Xvfb screen (1280x1024x24) and a persistent wineserver for
# the duration of the calling script. Needs BUILD_DIR.
start_xvfb() {
  local n i
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -ac >/dev/null 2>&1 &
      XVFB_PID=$!
      # Another script may start a screen of the same number at the same
      # moment: the number is ours once its lock names our server, and lost
      # once our server has ended.
      for i in $(seq 1 100); do
        if [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' < "/tmp/.X$n-lock" 2>/dev/null)" = "$XVFB_PID" ]; then
          export DISPLAY=":$n"
          return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
      done
      kill "$XVFB_PID" 2>/dev/null || true
      wait "$XVFB_PID" 2>/dev/null || true
    fi
  done
  echo "[x] could not start Xvfb" >&2
  return 1
}
stop_session() {
  ( . "$ROOT/scripts/wine-env.sh"; wineserver -k >/dev/null 2>&1 || true )
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}
start_wineserver() {
  # A persistent server keeps each test's start fast. One process started
  # alone first brings up Wine's services: several processes booting them at
  # once can hang.
  ( . "$ROOT/scripts/wine-env.sh"
    wineserver -p >/dev/null 2>&1 || true
    timeout 120 wine wineboot >/dev/null 2>&1 || true
    timeout 60 wine cmd.exe /c exit 0 >/dev/null 2>&1 || true ) 2>/dev/null
  # No window manager runs under Xvfb: Wine must not wait for one.
  "$ROOT/scripts/wine-managed.sh" N
}
