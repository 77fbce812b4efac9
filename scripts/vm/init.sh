#!/bin/busybox sh
# /init of the test VM's initramfs: loads the modules listed in /modules.list,
# puts the host's root (9p, read-only) under a tmpfs overlay, brings the
# loopback interface up (the HTTP tests serve on it), mounts the shared
# output folder at /out and, when the kernel command line names vdamount=,
# the disk /dev/vda there; then runs the job= script in that root with a
# clean environment and powers off. The job's exit code is left in
# /out/job-exit.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
say() { echo "[vm] $(cut -d' ' -f1 /proc/uptime)s $*"; }
for m in $(cat /modules.list); do insmod "/mods/$m" || say "insmod $m failed"; done
arg() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p" /proc/cmdline; }
JOB=$(arg job)
VDAMOUNT=$(arg vdamount)
ip link set lo up
mkdir -p /host /rw /newroot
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
mount -t 9p out /newroot/out -o trans=virtio,version=9p2000.L,msize=512000,cache=none || say "9p out mount failed"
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
poweroff -f
