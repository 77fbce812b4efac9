#!/usr/bin/env bash
# One-time (idempotent) set-up of a Debian machine for building and testing:
# the i686 cross compilers, Wine, Xvfb, GoogleTest sources, zlib for mingw,
# Chinese fonts and locale, and sqlite3.dll built from Debian's source package.
# Quiet and quick when everything is already in place.
#
# Where the kernel runs no 32-bit user code (Wine's 32-bit loader fails with
# "Exec format error"), the tests run in a 64-bit build under Wine's 64-bit
# loader instead; the file test-arch in the cache folder says which
# (i686 or x86_64), and sqlite3.dll is built for each architecture in use.
set -euo pipefail

log() { echo "[setup] $*" >&2; }

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine32 wine64 xvfb xauth cmake googletest libz-mingw-w64-dev
  fonts-wqy-microhei fonts-wine locales imagemagick tcl dpkg-dev build-essential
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

# 4. Which architecture the tests run in: i686 where the kernel runs 32-bit
# programs, else x86_64.
CACHE_ROOT="${VANTOREL_CACHE:-$(head -n1 "$(dirname "$0")/../cmake/cache-dir.txt")}"
$SUDO mkdir -p "$CACHE_ROOT"
if /usr/lib/wine/wineserver32 --version >/dev/null 2>&1; then TEST_ARCH=i686; else TEST_ARCH=x86_64; fi
if [ "$(cat "$CACHE_ROOT/test-arch" 2>/dev/null)" != "$TEST_ARCH" ]; then
  [ "$TEST_ARCH" = i686 ] || log "this kernel runs no 32-bit programs: the tests run in a 64-bit build"
  echo "$TEST_ARCH" | $SUDO tee "$CACHE_ROOT/test-arch" >/dev/null
fi

# 5. sqlite3.dll, built from Debian's sqlite3 source package for each
# architecture in use; CMake reads its path from sqlite3-ARCH.path.
SQLITE_VERSION=$(dpkg-query -W -f='${source:Version}' libsqlite3-0 2>/dev/null || true)
if [ -z "$SQLITE_VERSION" ]; then
  SQLITE_VERSION=$(apt-cache policy libsqlite3-0 | awk '/Candidate:/ {print $2}')
fi
WORK=""
trap '[ -z "$WORK" ] || rm -rf "$WORK"' EXIT
sqlite_sources() {
  # Prints the folder holding sqlite3.c and sqlite3.h; fetches them once.
  if [ -n "$WORK" ]; then echo "$AMAL"; return; fi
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
  (cd "$WORK" && apt-get source -q sqlite3 >/dev/null 2>&1)
  local src
  src=$(find "$WORK" -maxdepth 1 -mindepth 1 -type d -name 'sqlite3-*' | head -n1)
  [ -n "$src" ] || { log "apt-get source sqlite3 failed"; exit 1; }
  if [ ! -f "$src/sqlite3.c" ]; then
    mkdir -p "$WORK/bld"
    (cd "$WORK/bld" && "$src/configure" --disable-tcl >/dev/null && make -j"$(nproc)" sqlite3.c >/dev/null)
    AMAL="$WORK/bld"
  else
    AMAL="$src"
  fi
  echo "$AMAL"
}
ARCHS="i686"
[ "$TEST_ARCH" = i686 ] || ARCHS="i686 $TEST_ARCH"
for arch in $ARCHS; do
  # "-pa": sections page-aligned in the file, as the project's own programs
  # are (a library with the usual alignment is read whole into private
  # memory by Wine); a new folder, so that an older build is not taken.
  SQLITE_DIR="$CACHE_ROOT/sqlite3-$SQLITE_VERSION-pa/$arch"
  if [ ! -f "$SQLITE_DIR/sqlite3.dll" ]; then
    log "building sqlite3.dll ($SQLITE_VERSION, $arch) from Debian's source package"
    sqlite_sources >/dev/null
    mkdir -p "$WORK/out-$arch"
    "$arch-w64-mingw32-gcc-posix" -O2 -shared -static-libgcc -Wl,--file-alignment,4096 \
      -DSQLITE_API='__declspec(dllexport)' -DSQLITE_THREADSAFE=1 \
      -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_JSON1 \
      -o "$WORK/out-$arch/sqlite3.dll" "$AMAL/sqlite3.c"
    cp "$AMAL/sqlite3.h" "$WORK/out-$arch/"
    $SUDO mkdir -p "$SQLITE_DIR"
    $SUDO cp "$WORK/out-$arch/"* "$SQLITE_DIR/"
  fi
  if [ "$(cat "$CACHE_ROOT/sqlite3-$arch.path" 2>/dev/null)" != "$SQLITE_DIR/sqlite3.dll" ]; then
    echo "$SQLITE_DIR/sqlite3.dll" | $SUDO tee "$CACHE_ROOT/sqlite3-$arch.path" >/dev/null
  fi
done
# 6. Where the kernel runs no 32-bit code, the i686 suite runs in a VM.
if [ "$TEST_ARCH" != i686 ] && [ "${VANTOREL_SKIP_I686:-0}" != 1 ]; then
  "$(dirname "$0")/vm/setup.sh" "$CACHE_ROOT"
fi
log "ready (tests in $TEST_ARCH; sqlite3.dll in $CACHE_ROOT/sqlite3-$SQLITE_VERSION-pa)"
