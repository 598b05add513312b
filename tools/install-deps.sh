#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need, when they are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3 ccache
  qt6-base-dev qt6-serialport-dev libgl-dev
  ser2net
  libgtest-dev libgmock-dev libbenchmark-dev
  libtinyxml2-dev
  libliquid-dev
  libpulse-dev pulseaudio pulseaudio-utils libhamlib-utils
  clang libclang-rt-14-dev llvm
  xvfb xauth xdotool
  fonts-dejavu-core
  dpkg-dev lintian desktop-file-utils appstream man-db
  wsjtx nodejs
)
# The logbook's tests: rigctld and rigctl (libhamlib-utils), udp_daemon (wsjtx), and npm for the
# independent ADIF reader they install into the build tree. Some nodejs builds carry npm themselves.
if ! command -v npm >/dev/null; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
