#!/usr/bin/env bash
# Runs a test program against a real kernel HID stack: boots Debian's kernel under qemu with
# uhid, hid-generic and 9p, shares the host's root read-only, and runs the program inside
# (guest_init.sh). The kernel and the modules the VM loads are kept in the user's cache folder
# ($KOV_KERNEL_CACHE, default ${XDG_CACHE_HOME:-~/.cache}/kov-glide/kernel, about 9 MB kept of
# a 70 MB download), so only the first run on a machine downloads the kernel package from the
# Debian archive apt knows; runs at the same time share it under a lock. The initramfs and the
# console log stay in WORK_DIR (the build folder).
#
# The guest runs under software emulation (TCG), always: a /dev/kvm that is present and
# writable may still hang (nested virtualisation stops after "Booting from ROM"), and TCG boots
# this small guest in a few seconds.
#
# Usage: run_kernel_test.sh WORK_DIR TEST_PROGRAM GUEST_INIT
# Exit status: 0 passed, 1 failed, 77 skipped (qemu cannot run here: says why).
set -uo pipefail

work_dir=$1
test_program=$2
guest_init=$3
export PATH="$PATH:/usr/sbin:/sbin"

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

# The test is for the kernel's HID stack; the VM's packages are a means to that. A machine set up
# by scripts/setup.sh has them; elsewhere, root may install them here.
PACKAGES=(qemu-system-x86 busybox-static cpio kmod)
static_busybox() {
  local bb
  bb=$(command -v busybox) || return 1
  ! ldd "$bb" >/dev/null 2>&1  # a dynamic busybox cannot run in the initramfs
}
have_tools() {
  command -v qemu-system-x86_64 >/dev/null && static_busybox && command -v cpio >/dev/null \
    && command -v depmod >/dev/null && command -v modprobe >/dev/null
}
as_root_apt() {
  [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null || return 1
  DEBIAN_FRONTEND=noninteractive apt-get "$@"
}
if ! have_tools; then
  echo "installing ${PACKAGES[*]}"
  as_root_apt install -y --no-install-recommends "${PACKAGES[@]}" >/dev/null 2>&1 \
    || { as_root_apt update -qq >/dev/null 2>&1 \
         && as_root_apt install -y --no-install-recommends "${PACKAGES[@]}" >/dev/null 2>&1; }
  have_tools || skip "qemu-system-x86_64, a static busybox, cpio and kmod are needed (apt: ${PACKAGES[*]})"
fi
case "$test_program" in *[[:space:]]*) fail "the test program's path must not contain spaces: $test_program" ;; esac
[ -x "$test_program" ] || fail "no test program at $test_program"

cache=${KOV_KERNEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kov-glide/kernel}
mkdir -p "$cache" "$work_dir" || fail "cannot create $cache or $work_dir"
kernel_dir=$cache/kernel

# Debian's current kernel, unpacked without installing it (installing would build an initramfs
# of the host's own for minutes). Only the image and the modules the VM loads are kept.
fetch_kernel() {
  local package work version ko
  package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/{print $2; exit}')
  if [ -z "$package" ]; then
    as_root_apt update -qq >/dev/null 2>&1
    package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/{print $2; exit}')
  fi
  [ -n "$package" ] || skip "apt knows no linux-image-amd64 package to take the kernel from"
  work=$(mktemp -d "$cache/download.XXXXXX") || fail "no room in $cache"
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get -o APT::Sandbox::User=root download "$package" >/dev/null 2>&1) \
    || skip "cannot download $package from the Debian archive"
  dpkg-deb -x "$work"/*.deb "$work/root" || fail "cannot unpack $package"
  version=$(ls "$work/root/lib/modules")
  depmod -b "$work/root" "$version" || fail "depmod failed for $version"
  rm -rf "$kernel_dir" && mkdir -p "$kernel_dir/modules"
  cp "$work/root/boot/vmlinuz-$version" "$kernel_dir/vmlinuz" || fail "no kernel image in $package"
  # Load order: each module after what it needs.
  for module in virtio_pci 9pnet_virtio 9p uhid hid-generic; do
    modprobe -d "$work/root" -S "$version" --show-depends "$module" >> "$work/depends" \
      || fail "no module $module in $version"
  done
  awk '$1 == "insmod" && !seen[$2]++ {print $2}' "$work/depends" > "$work/order"
  while read -r ko; do
    cp "$ko" "$kernel_dir/modules/" && basename "$ko" >> "$kernel_dir/modules/order"
  done < "$work/order"
  echo "$package" > "$kernel_dir/package"
  rm -rf "$work"
  trap - EXIT
}
# One fetch at a time; a second run waits for the first and then finds the kernel there.
exec 9>"$cache/.lock"
flock 9 || fail "cannot lock $cache"
if [ ! -f "$kernel_dir/package" ]; then
  echo "fetching the kernel into $cache (once per machine)"
  fetch_kernel
fi
flock -u 9  # once there, the kernel is only read

initramfs=$work_dir/initramfs.cpio.gz
if [ ! -f "$initramfs" ] || [ "$guest_init" -nt "$initramfs" ] || [ "$kernel_dir/package" -nt "$initramfs" ]; then
  stage=$(mktemp -d "$work_dir/initramfs.XXXXXX") || fail "no room in $work_dir"
  mkdir -p "$stage"/{bin,proc,sys,dev,host,modules}
  cp "$(command -v busybox)" "$stage/bin/busybox" && cp "$guest_init" "$stage/init" && chmod 755 "$stage/init" \
    && cp "$kernel_dir"/modules/* "$stage/modules/" || fail "cannot stage the initramfs"
  (cd "$stage" && find . | cpio -o -H newc --quiet | gzip -1) > "$initramfs.tmp" && mv "$initramfs.tmp" "$initramfs" \
    || fail "cannot pack the initramfs"
  rm -rf "$stage"
fi

echo "booting $(cat "$kernel_dir/package") under qemu (accelerator: tcg, software emulation;" \
  "KVM is not used because a present /dev/kvm can hang under nested virtualisation)"
log=$work_dir/last-run.log
# qemu exits 0 whatever happens inside: the verdict is the guest's RESULT line, and the test
# program must have run and passed at least one test.
timeout 150 qemu-system-x86_64 -accel tcg -m 512 -kernel "$kernel_dir/vmlinuz" -initrd "$initramfs" \
  -append "console=ttyS0 quiet panic=-1 kov_test=$test_program" \
  -nographic -no-reboot -nodefaults -serial stdio -monitor none \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  < /dev/null 2>&1 | tr -d '\r' | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 124 ] && fail "the VM did not finish in time (log: $log)"
if grep -q '^RESULT: PASS$' "$log"; then
  grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?' "$log" && exit 0
  fail "the guest said PASS but no test ran (log: $log)"
fi
grep -q '^RESULT: ' "$log" || fail "qemu ended (status $status) without a verdict (log: $log)"
exit 1
