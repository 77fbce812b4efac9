#!/usr/bin/env bash
# Boots the test VM and runs one job in it:
#   scripts/vm/boot.sh JOB_SCRIPT OUT_DIR [DISK_IMAGE GUEST_PATH [snapshot]]
# qemu-system-x86_64 (KVM when there is /dev/kvm, else software emulation)
# with the Debian kernel and initramfs that scripts/vm/setup.sh keeps in the
# set-up cache; the host's / is the guest's root (read-only, under a tmpfs
# overlay), OUT_DIR is shared writable as /out, and DISK_IMAGE (ext4) is
# mounted at GUEST_PATH, its writes thrown away with "snapshot". JOB_SCRIPT
# is a path on the host, the same in the guest. The job's exit code is this
# script's. VANTOREL_VM_CPUS (default: all) and VANTOREL_VM_MEM (default 4G)
# size the guest; VANTOREL_VM_TIMEOUT (seconds, default 7200) bounds it.
set -euo pipefail
JOB="$1" OUT="$2" DISK="${3:-}" DISK_AT="${4:-}" SNAPSHOT="${5:-}"
HERE="$(cd "$(dirname "$0")" && pwd)"
CACHE_ROOT="${VANTOREL_CACHE:-$(head -n1 "$HERE/../../cmake/cache-dir.txt")}"
VM="$CACHE_ROOT/vm"
INITRD="$(cat "$VM/initramfs.path")"
[ -f "$VM/kernel/vmlinuz" ] && [ -f "$INITRD" ] || { echo "[vm] not set up: run scripts/setup.sh" >&2; exit 1; }
CPUS="${VANTOREL_VM_CPUS:-$(nproc)}"
MEM="${VANTOREL_VM_MEM:-4G}"
ACCEL="tcg,thread=multi,tb-size=512"
# QEMU 7.2's emulated IRET back to 32-bit user code reads the user stack
# with a supervisor access, which SMAP refuses: every 32-bit Wine process
# would be killed. Fixed in later QEMU; here SMAP is off.
CPU="max,-smap"
if [ -w /dev/kvm ]; then ACCEL=kvm; CPU=host; fi
DRIVE=() APPEND=""
if [ -n "$DISK" ]; then
  opts="file=$DISK,if=virtio,format=raw,cache=unsafe,aio=threads"
  [ "$SNAPSHOT" = snapshot ] && opts="$opts,snapshot=on"
  DRIVE=(-drive "$opts")
  APPEND=" vdamount=$DISK_AT"
fi
mkdir -p "$OUT"
rm -f "$OUT/job-exit"
timeout "${VANTOREL_VM_TIMEOUT:-7200}" qemu-system-x86_64 \
  -accel "$ACCEL" -cpu "$CPU" -smp "$CPUS" -m "$MEM" \
  -nographic -no-reboot -nodefaults -serial stdio -monitor none \
  -kernel "$VM/kernel/vmlinuz" -initrd "$INITRD" \
  -append "console=ttyS0 panic=-1 quiet loglevel=3 ia32_emulation=on mitigations=off tsc=reliable job=$JOB$APPEND" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$OUT,mount_tag=out,security_model=none" \
  "${DRIVE[@]}" </dev/null || true
[ -f "$OUT/job-exit" ] || { echo "[vm] the VM ended without the job's exit code" >&2; exit 1; }
exit "$(cat "$OUT/job-exit")"
