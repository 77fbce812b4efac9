#!/usr/bin/env bash
# Boots the test VM and runs one job in it:
#   scripts/vm/boot.sh [--share DIR]... [--disk IMAGE --at GUEST_PATH [--snapshot]] JOB_SCRIPT OUT_DIR
# qemu-system-x86_64 (KVM when there is /dev/kvm, else software emulation)
# with the Debian kernel and initramfs that scripts/vm/setup.sh keeps in the
# set-up cache. The host's / is the guest's root (read-only, under a tmpfs
# overlay), but the guest mounts tmpfs on /tmp, /run and /dev/shm: so the
# checkout this script is in and each DIR (a build folder) are shared again
# explicitly, at their own paths (as given and with links resolved), each
# read-only under a tmpfs overlay of its own. OUT_DIR is shared writable as
# /out; IMAGE (ext4) is mounted at GUEST_PATH, its writes thrown away with
# --snapshot. JOB_SCRIPT is a path on the host, the same in the guest.
# No path goes on the kernel's command line: the guest reads them from
# OUT_DIR/boot.conf, so that any path works (blanks, Chinese). The job's exit
# code is this script's. VANTOREL_VM_CPUS (default: all) and VANTOREL_VM_MEM
# (default 4G) size the guest; VANTOREL_VM_TIMEOUT (seconds, default 7200)
# bounds it.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
SHARES=() DISK="" DISK_AT="" SNAPSHOT=""
while [ $# -gt 0 ]; do
  case "$1" in
    --share) SHARES+=("$2"); shift 2 ;;
    --disk) DISK="$2"; shift 2 ;;
    --at) DISK_AT="$2"; shift 2 ;;
    --snapshot) SNAPSHOT=1; shift ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { echo "usage: boot.sh [--share DIR]... [--disk IMAGE --at GUEST_PATH [--snapshot]] JOB OUT" >&2; exit 2; }
JOB="$1" OUT="$2"
CACHE_ROOT="${VANTOREL_CACHE:-$(head -n1 "$ROOT/cmake/cache-dir.txt")}"
VM="$CACHE_ROOT/vm"
INITRD=""
[ ! -f "$VM/kernel/vmlinuz" ] || INITRD="$("$HERE/initramfs-path.sh" "$VM")"
[ -n "$INITRD" ] && [ -f "$INITRD" ] || { echo "[vm] not set up: run scripts/setup.sh" >&2; exit 1; }
CPUS="${VANTOREL_VM_CPUS:-$(nproc)}"
MEM="${VANTOREL_VM_MEM:-4G}"
ACCEL="tcg,thread=multi,tb-size=512"
# QEMU 7.2's emulated IRET back to 32-bit user code reads the user stack
# with a supervisor access, which SMAP refuses: every 32-bit Wine process
# would be killed. Fixed in later QEMU; here SMAP is off.
CPU="max,-smap"
if [ -w /dev/kvm ]; then ACCEL=kvm; CPU=host; fi
# QEMU's option lists take a comma as ",,".
qarg() { printf '%s' "${1//,/,,}"; }

mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
# The folders to share: the checkout and each DIR with their links resolved
# first, then as given where that differs; none inside one already shared.
candidates=("$(cd "$ROOT" && pwd -P)")
for d in "${SHARES[@]}"; do candidates+=("$(cd "$d" && pwd -P)"); done
candidates+=("$ROOT")
for d in "${SHARES[@]}"; do candidates+=("$(cd "$d" && pwd)"); done
shared=()
for d in "${candidates[@]}"; do
  case "$d" in *$'\n'*) echo "[vm] a path with a line break cannot be shared: $d" >&2; exit 2 ;; esac
  inside=0
  for s in "${shared[@]}"; do
    if [ "$d" = "$s" ] || [ "${d#"$s"/}" != "$d" ]; then inside=1; fi
  done
  [ "$inside" = 1 ] || shared+=("$d")
done
for p in "$JOB" "$DISK_AT"; do
  case "$p" in *$'\n'*) echo "[vm] a path with a line break cannot be passed: $p" >&2; exit 2 ;; esac
done

# What the guest's init reads: one "key value" a line.
{
  printf 'job %s\n' "$JOB"
  for d in "${shared[@]}"; do printf 'share %s\n' "$d"; done
  [ -z "$DISK" ] || printf 'disk %s\n' "$DISK_AT"
} > "$OUT/boot.conf"
VIRTFS=()
i=0
for d in "${shared[@]}"; do
  VIRTFS+=(-virtfs "local,path=$(qarg "$d"),mount_tag=share$i,security_model=none,readonly=on,multidevs=remap")
  i=$((i + 1))
done
DRIVE=()
if [ -n "$DISK" ]; then
  opts="file=$(qarg "$DISK"),if=virtio,format=raw,cache=unsafe,aio=threads"
  [ -z "$SNAPSHOT" ] || opts="$opts,snapshot=on"
  DRIVE=(-drive "$opts")
fi
rm -f "$OUT/job-exit"
timeout "${VANTOREL_VM_TIMEOUT:-7200}" qemu-system-x86_64 \
  -accel "$ACCEL" -cpu "$CPU" -smp "$CPUS" -m "$MEM" \
  -nographic -no-reboot -nodefaults -serial stdio -monitor none \
  -kernel "$VM/kernel/vmlinuz" -initrd "$INITRD" \
  -append "console=ttyS0 panic=-1 quiet loglevel=3 ia32_emulation=on mitigations=off tsc=reliable" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$(qarg "$OUT"),mount_tag=out,security_model=none" \
  "${VIRTFS[@]}" "${DRIVE[@]}" </dev/null || true
[ -f "$OUT/job-exit" ] || { echo "[vm] the VM ended without the job's exit code" >&2; exit 1; }
exit "$(cat "$OUT/job-exit")"
