#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, with apt, only when something is missing, as
# root or through sudo.
#
# usage: scripts/setup.sh [--for run|test|windows]
#   run      what building and running the tool needs (scripts/run.sh)
#   test     that, plus every test suite's tools: the default
#   windows  the Windows build and its tests under Wine (scripts/windows/setup-windows.sh)
set -euo pipefail

purpose=test
case "${1:-}" in
  "") ;;
  --for) purpose=${2:-}; ;;
  --for=*) purpose=${1#--for=} ;;
  *) echo "usage: scripts/setup.sh [--for run|test|windows]" >&2; exit 2 ;;
esac
[ "$purpose" = windows ] && exec "$(dirname "$0")/windows/setup-windows.sh"

# Building the tool (the build also configures its tests, hence GoogleTest) and running it on
# the virtual mouse (Xvfb and a tray host for machines without a desktop; the fonts the skin's
# texts are drawn in, Qt's translations of its own dialogs). XInput2 and GIO set the desktop's
# pointer speed (an X device property, GNOME's settings); xkbcommon names the keys of the
# keyboard's layout.
RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev
  qt6-base-dev libhidapi-dev libudev-dev libx11-dev libxi-dev libglib2.0-dev libxkbcommon-dev
  xvfb fonts-wqy-zenhei fonts-dejavu-core qt6-translations-l10n trayer x11-utils
)
# Only the tests: driving the window (python3 sends exact keycodes and reads the macro files),
# screenshots, the kernel HID stack under qemu; GNOME's mouse schema and a private session bus
# for the desktop-pointer backends; the validators of the Debian package (scripts/package.sh itself needs dpkg-dev, which build-essential brings); clang
# with its sanitizer and libFuzzer runtimes for the fuzz targets; the desktops the focus
# backends watch (openbox on X11, sway, KWin) with Wayland clients to focus, and a notification
# service for desktop notes; AT-SPI's bus and its Python binding, to read the window as a screen
# reader does.
TEST_PACKAGES=(
  xdotool imagemagick python3 gsettings-desktop-schemas dbus-daemon x11-xkb-utils
  openbox sway foot kwin-wayland qt6-wayland dunst
  qemu-system-x86 busybox-static cpio kmod
  lintian desktop-file-utils appstream mandoc systemd
  clang libclang-rt-14-dev
  at-spi2-core python3-gi gir1.2-atspi-2.0 libglib2.0-bin
)

case "$purpose" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: scripts/setup.sh [--for run|test|windows]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null; then
  SUDO=(sudo)
else
  echo "setup: missing packages (${missing[*]}) and neither root nor sudo to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${SUDO[@]}" apt-get update
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
