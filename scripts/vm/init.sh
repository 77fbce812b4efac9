#!/bin/busybox sh
# /init of the test VM's initramfs: loads the modules listed in /modules.list,
# puts the host's root (9p, read-only) under a tmpfs overlay, brings the
# loopback interface up (the HTTP tests serve on it) and mounts the shared
# output folder at /out. There it reads boot.conf (scripts/vm/boot.sh), one
# "key value" a line: each "share PATH" (the 9p tags share0, share1... in
# that order) is mounted at PATH, read-only under a tmpfs overlay of its own,
# so that folders under /tmp or /run are seen too; "disk PATH" mounts
# /dev/vda at PATH; "job PATH" is run in that root with a clean environment.
# Then it powers off. The job's exit code is left in /out/job-exit.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
say() { echo "[vm] $(cut -d' ' -f1 /proc/uptime)s $*"; }
for m in $(cat /modules.list); do insmod "/mods/$m" || say "insmod $m failed"; done
ip link set lo up
mkdir -p /host /rw /newroot /outdir
mount -t 9p out /outdir -o trans=virtio,version=9p2000.L,msize=512000,cache=none || say "9p out mount failed"
# A path is the rest of its line, blanks and all.
JOB="" VDAMOUNT=""
while IFS= read -r line; do
  case "$line" in
    "job "*) JOB="${line#job }" ;;
    "disk "*) VDAMOUNT="${line#disk }" ;;
  esac
done < /outdir/boot.conf
mount -t 9p hostroot /host -o trans=virtio,version=9p2000.L,msize=512000,cache=loose,ro || say "9p root mount failed"
mount -t tmpfs -o size=75% tmpfs /rw
mkdir -p /rw/upper /rw/work
mount -t overlay overlay /newroot -o lowerdir=/host,upperdir=/rw/upper,workdir=/rw/work || say "overlay failed"
mount -t proc proc /newroot/proc
mount -t sysfs sys /newroot/sys
mount -t devtmpfs dev /newroot/dev
mkdir -p /newroot/dev/pts /newroot/dev/shm /newroot/out
# Bash's process substitution needs /dev/fd.
ln -sf /proc/self/fd /newroot/dev/fd
ln -sf /proc/self/fd/0 /newroot/dev/stdin
ln -sf /proc/self/fd/1 /newroot/dev/stdout
ln -sf /proc/self/fd/2 /newroot/dev/stderr
mount -t devpts devpts /newroot/dev/pts
mount -t tmpfs tmpfs /newroot/dev/shm
mount -t tmpfs tmpfs /newroot/run
mount -t tmpfs tmpfs /newroot/tmp
mount -o bind /outdir /newroot/out || say "binding /out failed"
n=0
while IFS= read -r line; do
  case "$line" in "share "*) ;; *) continue ;; esac
  at="${line#share }"
  mkdir -p "/shares/$n" "/rw/share$n/upper" "/rw/share$n/work" "/newroot$at"
  if mount -t 9p "share$n" "/shares/$n" -o trans=virtio,version=9p2000.L,msize=512000,cache=loose,ro; then
    mount -t overlay overlay "/newroot$at" \
      -o "lowerdir=/shares/$n,upperdir=/rw/share$n/upper,workdir=/rw/share$n/work" || say "overlay on $at failed"
  else
    say "9p mount of $at failed"
  fi
  n=$((n + 1))
done < /outdir/boot.conf
if [ -n "$VDAMOUNT" ]; then
  mkdir -p "/newroot$VDAMOUNT"
  mount -t ext4 -o noatime /dev/vda "/newroot$VDAMOUNT" || say "mounting /dev/vda on $VDAMOUNT failed"
fi
say "running $JOB"
chroot /newroot /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root TERM=dumb /bin/bash "$JOB"
echo $? > /newroot/out/job-exit
say "job ended with $(cat /newroot/out/job-exit)"
sync
[ -z "$VDAMOUNT" ] || umount "/newroot$VDAMOUNT"
umount /newroot/out
umount /outdir
poweroff -f
