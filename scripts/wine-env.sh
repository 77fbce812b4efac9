# Sourced: the environment of the project's own Wine prefix inside a build
# folder. Needs BUILD_DIR set to the build folder (absolute).
: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
export WINEPREFIX="$BUILD_DIR/wine/prefix"
# Desktop and Documents must not be links into the real home.
export HOME="$BUILD_DIR/wine/home"
export XDG_DATA_HOME="$BUILD_DIR/wine/xdg-data"
export XDG_CONFIG_HOME="$BUILD_DIR/wine/xdg-config"
export XDG_CACHE_HOME="$BUILD_DIR/wine/xdg-cache"
export LC_ALL=zh_CN.UTF-8
export LANG=zh_CN.UTF-8
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
# A 64-bit build (where the kernel runs no 32-bit programs) runs under Wine's
# 64-bit loader: Debian's "wine" wrapper would pick the 32-bit one, so "wine"
# and "wine-stable" (which wineboot and winepath call) point at wine64 here.
if grep -qs '^CMAKE_TOOLCHAIN_FILE:.*toolchain-x86_64-mingw.cmake' "$BUILD_DIR/CMakeCache.txt"; then
  export WINEARCH=win64
  export WINELOADER=/usr/lib/wine/wine64
  export WINESERVER=/usr/lib/wine/wineserver64
  _shims="$BUILD_DIR/wine/bin"
  if [ ! -x "$_shims/wine-stable" ]; then
    mkdir -p "$_shims"
    printf '#!/bin/sh\nexec /usr/lib/wine/wine64 "$@"\n' > "$_shims/wine-stable"
    printf '#!/bin/sh\nexec /usr/lib/wine/wineserver64 "$@"\n' > "$_shims/wineserver"
    chmod +x "$_shims/wine-stable" "$_shims/wineserver"
    ln -sf wine-stable "$_shims/wine"
  fi
  case ":$PATH:" in *":$_shims:"*) ;; *) export PATH="$_shims:$PATH" ;; esac
  unset _shims
else
  export WINEARCH=win32
fi
