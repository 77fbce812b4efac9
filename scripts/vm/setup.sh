#!/usr/bin/env bash
# Sets up (idempotently) the VM in which the 32-bit suite runs where the
# kernel runs no 32-bit code, all from Debian's packages, kept in the set-up
# cache's vm/ folder:
#   - qemu-system-x86, busybox-static and e2fsprogs, installed;
#   - kernel/: the vmlinuz of Debian's current linux-image package and the
#     modules the guest loads (unpacked from the package, not installed);
#   - an initramfs of static busybox, those modules and init.sh, named by
#     a hash of what went into it (initramfs-path.sh names it);
#   - prefix-win32-WINEVERSION-KEY.ext4: a disk holding a win32 Wine prefix
#     after its first start (minutes under emulation) and the project's own
#     preparation, made once per Wine version and version of the scripts that
#     prepare it (KEY); each run uses it as a copy-on-write snapshot.
#   scripts/vm/setup.sh CACHE_ROOT
set -euo pipefail
CACHE_ROOT="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
VM="$CACHE_ROOT/vm"
log() { echo "[setup] $*" >&2; }
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

missing=()
for p in qemu-system-x86 busybox-static e2fsprogs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing for the 32-bit suite's VM: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null ||
    { $SUDO apt-get update -q >/dev/null;
      $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null; }
fi

$SUDO mkdir -p "$VM"
# One set-up at a time (parallel builds may all call this).
exec 8>"$VM/.lock"
flock 8

WORK=""
trap '[ -z "$WORK" ] || $SUDO rm -rf "$WORK"' EXIT

# The kernel and its modules.
MODULES=(virtio_pci 9pnet_virtio 9p overlay virtio_blk ext4 crc32c_generic)
if [ ! -f "$VM/kernel/vmlinuz" ]; then
  PKG=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ {print $2; exit}')
  if [ -z "$PKG" ]; then
    $SUDO apt-get update -q >/dev/null
    PKG=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-[0-9]/ {print $2; exit}')
  fi
  [ -n "$PKG" ] || { log "no linux-image package found"; exit 1; }
  log "unpacking $PKG for the test VM"
  WORK=$(mktemp -d)
  (cd "$WORK" && apt-get download -q "$PKG" >/dev/null 2>&1) || { log "apt-get download $PKG failed"; exit 1; }
  dpkg-deb -x "$WORK"/"$PKG"_*.deb "$WORK/x"
  KV=${PKG#linux-image-}
  $SUDO rm -rf "$VM/kernel.new"
  $SUDO mkdir -p "$VM/kernel.new/mods"
  $SUDO cp "$WORK/x/boot/vmlinuz-$KV" "$VM/kernel.new/vmlinuz"
  : > "$WORK/modules.list"
  for m in $(python3 "$HERE/modules.py" "$WORK/x/lib/modules/$KV" "${MODULES[@]}"); do
    $SUDO cp "$m" "$VM/kernel.new/mods/"
    basename "$m" >> "$WORK/modules.list"
  done
  $SUDO cp "$WORK/modules.list" "$VM/kernel.new/modules.list"
  echo "$PKG" | $SUDO tee "$VM/kernel.new/package" >/dev/null
  $SUDO rm -rf "$VM/kernel"
  $SUDO mv "$VM/kernel.new" "$VM/kernel"
fi

# The initramfs. Those of other versions of init.sh stay (a few MB each):
# checkouts of other versions may share this cache, and boot.sh takes the
# one of its own init.sh.
INITRD="$("$HERE/initramfs-path.sh" "$VM")"
if [ ! -f "$INITRD" ]; then
  log "making the test VM's initramfs"
  R=$(mktemp -d)
  mkdir -p "$R/bin" "$R/mods" "$R/proc" "$R/sys" "$R/dev"
  cp /bin/busybox "$R/bin/busybox"
  cp "$VM/kernel/mods/"* "$R/mods/"
  cp "$VM/kernel/modules.list" "$R/modules.list"
  cp "$HERE/init.sh" "$R/init"
  chmod +x "$R/init"
  (cd "$R" && find . | /bin/busybox cpio -o -H newc 2>/dev/null | gzip -1) > "$R.cpio.gz"
  $SUDO mv "$R.cpio.gz" "$INITRD"
  rm -rf "$R"
fi

# The disk with the prepared win32 prefix, per Wine version and per the
# scripts that prepare it.
WINE_VERSION=$(dpkg-query -W -f='${Version}' wine32:i386 | tr -c 'A-Za-z0-9.+\n' '_')
PREP=$(cat "$HERE/prefix-job.sh" "$HERE/../wine-prefix.sh" "$HERE/../wine-env.sh" | sha256sum | cut -c1-12)
DISK="$VM/prefix-win32-$WINE_VERSION-$PREP.ext4"
if [ ! -f "$DISK" ]; then
  log "making the test VM's win32 Wine prefix (a few minutes, once per Wine version and preparation)"
  $SUDO rm -f "$DISK.new"
  truncate -s 2G "$DISK.new"
  mkfs.ext4 -q -F -L vantorel-prefix "$DISK.new"
  OUT=$(mktemp -d)
  if "$HERE/boot.sh" --disk "$DISK.new" --at /vantorel-base/wine/prefix "$HERE/prefix-job.sh" "$OUT" \
       > "$OUT/console.log" 2>&1; then
    $SUDO mv "$DISK.new" "$DISK"
    $SUDO find "$VM" -maxdepth 1 -name 'prefix-win32-*.ext4' ! -name "$(basename "$DISK")" -delete
  else
    cat "$OUT/console.log" >&2
    log "making the win32 prefix failed"
    rm -rf "$OUT"
    exit 1
  fi
  rm -rf "$OUT"
fi
[ "$(cat "$VM/prefix.path" 2>/dev/null)" = "$DISK" ] || echo "$DISK" | $SUDO tee "$VM/prefix.path" >/dev/null
