#!/usr/bin/env bash
# Installs, as root on Debian 12, whatever the build and the demo need and
# the machine does not have yet; with --windows, also what the Windows
# package is built with; with --test, that and what the tests run.
set -euo pipefail

# To configure, build and run the program and the simulator (the build tree
# names GoogleTest and Google Benchmark even when only the program is built).
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev libqcustomplot-dev
  qt6-httpserver-dev qt6-websockets-dev
  libgtest-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  fonts-liberation  # Liberation Sans Narrow, the stand-in for "MS Sans Serif"
  xvfb xauth imagemagick
)
# The Windows package, built on Linux: mingw-w64 against Qt for Windows made
# from Debian's sources (dpkg-dev unpacks them), NSIS, zip and the icon drawn
# from SVG. With --windows only these; with --test these and what only the
# tests run: PDF text, fuzzing, Wine, the web view's browser, Prometheus and
# load, and the checkers of the installed files and the site's alerting.
windows=(mingw-w64 g++-mingw-w64-x86-64-posix googletest nsis zip dpkg-dev librsvg2-bin)
case "${1:-}" in
  --windows) packages+=("${windows[@]}") ;;
  --test)
    packages+=(
      "${windows[@]}"
      poppler-utils
      clang libclang-rt-14-dev
      wine64
      chromium prometheus wrk
      prometheus-alertmanager desktop-file-utils systemd
    )
    ;;
esac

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
