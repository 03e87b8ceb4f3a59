#!/usr/bin/env bash
# Installs, as root on Debian 12, whatever the build, the tests and the demo
# need and the machine does not have yet.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev libqcustomplot-dev
  libgtest-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  fonts-liberation  # Liberation Sans Narrow, the stand-in for "MS Sans Serif"
  poppler-utils
  clang libclang-rt-14-dev
  xvfb xauth imagemagick
  mingw-w64 g++-mingw-w64-x86-64-posix googletest wine64
  qt6-httpserver-dev qt6-websockets-dev
  chromium prometheus wrk
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
