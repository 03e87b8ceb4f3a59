#!/usr/bin/env bash
# Builds the Windows package into dist/: KelvoraS-<version>-setup.exe (NSIS)
# and KelvoraS-<version>-windows.zip (the same folder, a portable copy).
# Qt for Windows comes from scripts/windows-qt.sh (built once per machine).
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(kelvoras VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
qt_windows=$(bash scripts/windows-qt.sh | tail -1)
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$qt_windows/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build-windows -j "$(nproc)" --target kelvoras

package=build-windows/package
stage=$package/KelvoraS
rm -rf "$package"
mkdir -p "$package" dist
cmake --install build-windows --prefix "$stage" --component program --strip >/dev/null

# The uninstaller deletes exactly the files the setup puts there.
(cd "$stage" && find . -type f | sed 's|^\./||; s|/|\\|g' | sort |
  sed 's|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sed 's|^\./||; s|/|\\|g' | sort -r |
  sed 's|.*|  RMDir "$INSTDIR\\&"|') >"$package/uninstall.nsh"

# The icon, from the same drawing as on Linux, where ImageMagick can read it.
icon=()
if convert -background none deploy/kelvoras.svg -define icon:auto-resize=256,48,32,16 \
    "$package/kelvoras.ico" 2>"$package/icon.log"; then
  cp "$package/kelvoras.ico" "$stage/kelvoras.ico"
  icon=(-DICON="$PWD/$package/kelvoras.ico")
else
  echo "windows: this ImageMagick cannot read SVG; the setup and its shortcut go without the icon" >&2
fi

setup=dist/KelvoraS-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DOUTFILE="$PWD/$setup" \
  -DUNINSTALL_LIST="$PWD/$package/uninstall.nsh" "${icon[@]}" deploy/windows/kelvoras.nsi
zip=dist/KelvoraS-$version-windows.zip
rm -f "$zip"
(cd "$package" && zip -qr "$OLDPWD/$zip" KelvoraS)
ls -l "$setup" "$zip"
