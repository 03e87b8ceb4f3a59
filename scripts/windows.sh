#!/usr/bin/env bash
# Builds the Windows package into dist/: KelvoraS-<version>-setup.exe (NSIS)
# and KelvoraS-<version>-windows.zip (the same folder, a portable copy).
# Qt for Windows comes from scripts/windows-qt.sh (built once per machine).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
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

# The icon, from the same drawing as on Linux: this ImageMagick reads no
# SVG, so rsvg-convert draws it first.
for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null || {
    echo "windows: $tool is missing, which draws the icon: run scripts/install-deps.sh --test" >&2
    exit 1
  }
done
rsvg-convert -w 256 -h 256 deploy/kelvoras.svg -o "$package/kelvoras.png"
convert "$package/kelvoras.png" -define icon:auto-resize=256,48,32,16 "$package/kelvoras.ico"

setup=dist/KelvoraS-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DOUTFILE="$PWD/$setup" \
  -DUNINSTALL_LIST="$PWD/$package/uninstall.nsh" -DICON="$PWD/$package/kelvoras.ico" deploy/windows/kelvoras.nsi
zip=dist/KelvoraS-$version-windows.zip
rm -f "$zip"
(cd "$package" && zip -qr "$OLDPWD/$zip" KelvoraS)
ls -l "$setup" "$zip"
