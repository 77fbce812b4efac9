#!/usr/bin/env bash
# One-time (idempotent) set-up of a Debian machine for building and testing:
# the i686 cross compilers, Wine, Xvfb, GoogleTest sources, zlib for mingw,
# Chinese fonts and locale, and sqlite3.dll built from Debian's source package.
# Quiet and quick when everything is already in place.
set -euo pipefail

log() { echo "[setup] $*" >&2; }

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32 xvfb xauth cmake googletest libz-mingw-w64-dev
  fonts-wqy-microhei locales imagemagick tcl dpkg-dev build-essential
  python3 git
)

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    local name="$p" arch=""
    [ "$p" = wine32 ] && arch=":i386"
    if ! dpkg-query -W -f='${Status}' "$name$arch" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

APT_UPDATED=0
apt_update() {
  if [ "$APT_UPDATED" = 0 ]; then
    log "apt-get update"
    $SUDO apt-get update -q >/dev/null || log "apt-get update reported errors (continuing)"
    APT_UPDATED=1
  fi
}

# 1. i386 architecture for wine32
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  log "adding the i386 architecture"
  $SUDO dpkg --add-architecture i386
  APT_UPDATED=0
fi

# 2. packages
MISSING=$(missing_packages)
if [ -n "$MISSING" ]; then
  apt_update
  log "installing: $(echo $MISSING)"
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $MISSING >/dev/null
fi

# 3. zh_CN.UTF-8 locale (ANSI code page 936 under Wine)
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  log "generating the zh_CN.UTF-8 locale"
  if ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi

# 4. sqlite3.dll for i686, built from Debian's sqlite3 source package.
CACHE_ROOT="${VANTOREL_CACHE:-/var/cache/vantorel}"
$SUDO mkdir -p "$CACHE_ROOT"
SQLITE_VERSION=$(dpkg-query -W -f='${source:Version}' libsqlite3-0 2>/dev/null || true)
if [ -z "$SQLITE_VERSION" ]; then
  SQLITE_VERSION=$(apt-cache policy libsqlite3-0 | awk '/Candidate:/ {print $2}')
fi
SQLITE_DIR="$CACHE_ROOT/sqlite3-$SQLITE_VERSION"
if [ ! -f "$SQLITE_DIR/sqlite3.dll" ]; then
  log "building sqlite3.dll ($SQLITE_VERSION) from Debian's source package"
  # Enable source packages by copying the machine's own Debian entries.
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    SRC_LIST=/etc/apt/sources.list.d/vantorel-deb-src.sources
    : | $SUDO tee "$SRC_LIST" >/dev/null
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      [ "$f" = "$SRC_LIST" ] && continue
      grep -q 'debian-archive-keyring\|/debian' "$f" || continue
      sed -e 's/^Types:.*/Types: deb-src/' "$f" | $SUDO tee -a "$SRC_LIST" >/dev/null
      echo | $SUDO tee -a "$SRC_LIST" >/dev/null
    done
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^deb [^ ]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
        | $SUDO tee /etc/apt/sources.list.d/vantorel-deb-src.list >/dev/null || true
    fi
    APT_UPDATED=0
  fi
  apt_update
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  (cd "$WORK" && apt-get source -q sqlite3 >/dev/null 2>&1)
  SRC=$(find "$WORK" -maxdepth 1 -mindepth 1 -type d -name 'sqlite3-*' | head -n1)
  [ -n "$SRC" ] || { log "apt-get source sqlite3 failed"; exit 1; }
  if [ ! -f "$SRC/sqlite3.c" ]; then
    mkdir -p "$WORK/bld"
    (cd "$WORK/bld" && "$SRC/configure" --disable-tcl >/dev/null && make -j"$(nproc)" sqlite3.c >/dev/null)
    AMAL="$WORK/bld"
  else
    AMAL="$SRC"
  fi
  mkdir -p "$WORK/out"
  i686-w64-mingw32-gcc-posix -O2 -shared -static-libgcc \
    -DSQLITE_API='__declspec(dllexport)' -DSQLITE_THREADSAFE=1 \
    -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_JSON1 \
    -o "$WORK/out/sqlite3.dll" "$AMAL/sqlite3.c" -Wl,--out-implib,"$WORK/out/libsqlite3.dll.a"
  cp "$AMAL/sqlite3.h" "$WORK/out/"
  $SUDO mkdir -p "$SQLITE_DIR"
  $SUDO cp "$WORK/out/"* "$SQLITE_DIR/"
fi
echo "$SQLITE_DIR/sqlite3.dll" > "$CACHE_ROOT/sqlite3.path"
log "ready (sqlite3.dll: $SQLITE_DIR/sqlite3.dll)"
