#!/bin/busybox sh
# /init of the test VM. Loads the modules the test needs, mounts the host's root (shared
# read-only over 9p) and runs the test program chrooted into it, so that the program and its
# libraries come straight from the host. The last line on the console is the verdict that
# run_kernel_test.sh looks for: "RESULT: PASS" or "RESULT: FAIL (...)".
/bin/busybox --install -s /bin
export PATH=/bin

verdict() {
  echo "RESULT: $1"
  sync
  poweroff -f
}

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

test_program=
for arg in $(cat /proc/cmdline); do
  case "$arg" in kov_test=*) test_program="${arg#kov_test=}" ;; esac
done
[ -n "$test_program" ] || verdict "FAIL (no kov_test= on the kernel command line)"

while read -r module; do
  insmod "/modules/$module" || verdict "FAIL (insmod $module)"
done < /modules/order

mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000 hostroot /host \
  || verdict "FAIL (cannot mount the host root)"
mount -t proc proc /host/proc
mount -t sysfs sysfs /host/sys
mount -t devtmpfs devtmpfs /host/dev
# The host's udev database says nothing true about this VM's devices. The same tmpfs holds the
# test's scratch files: /tmp stays the host's (read-only), since the build folder itself may
# live there.
mount -t tmpfs tmpfs /host/run
mkdir -p /host/run/tmp

chroot /host /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin TMPDIR=/run/tmp "$test_program"
status=$?
[ "$status" -eq 0 ] && verdict PASS
verdict "FAIL (exit status $status)"
