#!/usr/bin/env bash
# The path of the test VM's initramfs made from this checkout's init.sh and
# the cached kernel's modules (scripts/vm/setup.sh makes it):
#   scripts/vm/initramfs-path.sh CACHE_VM_FOLDER
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
VM="$1"
KEY=$(cat "$HERE/init.sh" "$VM/kernel/modules.list" "$VM/kernel/package" | sha256sum | cut -c1-16)
echo "$VM/initramfs-$KEY.cpio.gz"
