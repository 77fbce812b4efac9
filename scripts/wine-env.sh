# Sourced: the environment of the project's own Wine prefix inside a build
# folder. Needs BUILD_DIR set to the build folder (absolute).
: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
export WINEPREFIX="$BUILD_DIR/wine/prefix"
export WINEARCH=win32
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
