#!/bin/bash
# Qt's base (Core, Gui, Widgets, Network, PrintSupport and what they need) and
# QCustomPlot for 64-bit Windows, built from Debian's sources at the host's
# versions with Debian's mingw-w64, once per machine. The result is kept in
#   ${KELVORAS_CACHE:-$HOME/.cache/kelvoras}/qt-windows/<version>-<hash of the build's options>
# and a later run with the same versions and options builds nothing. The last
# line printed is the prefix; its lib/cmake/Qt6/qt.toolchain.cmake is the
# toolchain file of a Windows build against it.
#
#   bash scripts/windows-qt.sh                 build when missing, print the prefix
#   bash scripts/windows-qt.sh --print-prefix  print the prefix only; fails when not built
#
# Nothing comes from anywhere but Debian's archive through apt: a deb-src
# entry is added beside the archive's deb entry when apt has none (as root).
# KELVORAS_QT_JOBS sets the compile jobs (12).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${KELVORAS_QT_JOBS:-12}
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qcp_version=$(dpkg-query -W -f='${Version}' libqcustomplot-dev)
toolchain=$here/cmake/mingw-w64-compilers.cmake
qcp_include=$here/cmake/qcustomplot-windows.cmake

# Debian's own Qt is the host Qt (moc, rcc, uic and the like). Built in:
# zlib, libpng, libjpeg, freetype, harfbuzz, pcre2 and double-conversion from
# Qt's sources, since mingw-w64 has none of them. OpenGL stays on: without it
# the Windows platform plugin of Qt 6.4 does not compile. Tablets are off:
# Debian's sources leave out the wintab header they need.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_openssl=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
)
qcp_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DUSE_QT_VERSION=6
  -DBUILD_SHARED_LIBS=ON
)

key=$( { printf '%s\n' "$qt_version" "$qcp_version" "${qt_options[@]}" "${qcp_options[@]}"
         cat "$toolchain" "$qcp_include"; } | sha256sum | cut -c1-12)
root=${KELVORAS_CACHE:-$HOME/.cache/kelvoras}/qt-windows
prefix=$root/${qt_version//+/-}-$key

if [[ ${1:-} == --print-prefix ]]; then
  [[ -d $prefix ]] || { echo "windows-qt: not built yet: $prefix" >&2; exit 1; }
  echo "$prefix"
  exit 0
fi

report_kept() {
  echo "windows-qt: $1 in $(( SECONDS / 60 )) min $(( SECONDS % 60 )) s; kept: $(du -sh "$prefix" | cut -f1) in $prefix"
}

# One build at a time on a machine: a second run waits, then finds the result.
mkdir -p "$root"
exec 9>"$root/.lock"
flock 9
if [[ -d $prefix ]]; then
  echo "windows-qt: Qt $qt_version for Windows already built ($(du -sh "$prefix" | cut -f1)), nothing to build"
  echo "$prefix"
  exit 0
fi

# Built in a folder of its own beside the result and renamed into place when
# complete, so an interrupted build leaves no prefix that looks whole.
work=$(mktemp -d "$root/.build-$key.XXXXXX")
trap 'rm -rf "$work"' EXIT

source_known() {
  apt-cache showsrc "$1" 2>/dev/null | grep -qx "Version: $2"
}

# The deb-src entries of the archive that holds the host's Qt: its deb entries
# copied with their URIs, suites, components and signing keys.
add_deb_src() {
  local archive
  archive=$(apt-cache policy qt6-base-dev | awk '/^ \*\*\* /{found=1; next} found && /^ +[0-9]+ [a-z]+:\/\//{print $2; exit}')
  [[ -n $archive ]] || { echo "windows-qt: no archive holds qt6-base-dev $qt_version" >&2; exit 1; }
  [[ $(id -u) == 0 ]] || { echo "windows-qt: apt has no deb-src entry for $archive; run once as root to add it" >&2; exit 1; }
  local sources=(/etc/apt/sources.list.d/*.sources) lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  awk -v archive="$archive" '
    function flush() {
      if (types ~ /(^| )deb( |$)/ && enabled != "no" && (" " uris " ") ~ (" " archive "/? ")) {
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suites, components
        if (signed != "") printf "Signed-By: %s\n", signed
        print ""
      }
      types = uris = suites = components = signed = enabled = ""
    }
    FNR == 1 { flush() }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    { value = $0; sub(/^[^:]*:[ \t]*/, "", value) }
    tolower($1) == "types:" { types = value }
    tolower($1) == "uris:" { uris = value }
    tolower($1) == "suites:" { suites = value }
    tolower($1) == "components:" { components = value }
    tolower($1) == "signed-by:" { signed = value }
    tolower($1) == "enabled:" { enabled = value }
    END { flush() }' "${sources[@]}" 2>/dev/null >/etc/apt/sources.list.d/kelvoras-deb-src.sources || true
  awk -v archive="$archive" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ "^" archive "/?$") { $1 = "deb-src"; print; next } }' \
    "${lists[@]}" 2>/dev/null >/etc/apt/sources.list.d/kelvoras-deb-src.list || true
  [[ -s /etc/apt/sources.list.d/kelvoras-deb-src.sources ]] || rm -f /etc/apt/sources.list.d/kelvoras-deb-src.sources
  [[ -s /etc/apt/sources.list.d/kelvoras-deb-src.list ]] || rm -f /etc/apt/sources.list.d/kelvoras-deb-src.list
  echo "windows-qt: deb-src entries added for $archive"
  apt-get update -qq
}

if ! source_known qt6-base "$qt_version" || ! source_known qcustomplot "$qcp_version"; then
  add_deb_src
fi
mkdir "$work/src"
# apt fetches as its own user where it may write.
if id _apt >/dev/null 2>&1 && [[ $(id -u) == 0 ]]; then chown _apt "$work/src"; fi
(cd "$work/src" && apt-get source -qq --download-only "qt6-base=$qt_version" "qcustomplot=$qcp_version")
# Unpacked with Debian's patches applied; apt has checked the files against
# the archive's signed index.
for package in qt6-base:qtbase qcustomplot:qcustomplot; do
  dpkg-source -x "$work/src/${package%%:*}"_*.dsc "$work/${package#*:}" >"$work/unpack.log" 2>&1 \
    || { cat "$work/unpack.log" >&2; exit 1; }
done

# Installed under $work/stage with the final prefix in every path, then moved.
stage=$work/stage
cmake -S "$work/qtbase" -B "$work/qtbase-build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "${qt_options[@]}" >"$work/qtbase-configure.log" 2>&1 \
  || { tail -40 "$work/qtbase-configure.log" >&2; exit 1; }
# Compiled at the idle scheduling class: the build takes only processor time
# that nothing else on the machine wants.
chrt --idle 0 nice -n 19 cmake --build "$work/qtbase-build" -j "$jobs" >"$work/qtbase-build.log" 2>&1 \
  || { tail -40 "$work/qtbase-build.log" >&2; exit 1; }
DESTDIR=$stage cmake --install "$work/qtbase-build" >/dev/null

# The Qt toolchain file loads the toolchain Qt was configured with first:
# a copy kept beside it, so the prefix needs nothing of the clone that built it.
qt_cmake=$stage$prefix/lib/cmake
cp "$toolchain" "$qt_cmake/mingw-w64-compilers.cmake"
grep -q "__qt_initially_configured_toolchain_file \"$toolchain\"" "$qt_cmake/Qt6/qt.toolchain.cmake" \
  || { echo "windows-qt: qt.toolchain.cmake does not load $toolchain" >&2; exit 1; }
sed -i "s|__qt_initially_configured_toolchain_file \"$toolchain\"|__qt_initially_configured_toolchain_file \"\${CMAKE_CURRENT_LIST_DIR}/../mingw-w64-compilers.cmake\"|" \
  "$qt_cmake/Qt6/qt.toolchain.cmake"

cmake -S "$work/qcustomplot" -B "$work/qcustomplot-build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$qt_cmake/Qt6/qt.toolchain.cmake" -DCMAKE_PROJECT_INCLUDE="$qcp_include" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${qcp_options[@]}" >"$work/qcustomplot-configure.log" 2>&1 \
  || { tail -40 "$work/qcustomplot-configure.log" >&2; exit 1; }
chrt --idle 0 nice -n 19 cmake --build "$work/qcustomplot-build" -j "$jobs" >"$work/qcustomplot-build.log" 2>&1 \
  || { tail -40 "$work/qcustomplot-build.log" >&2; exit 1; }
DESTDIR=$stage cmake --install "$work/qcustomplot-build" >/dev/null

mv "$stage$prefix" "$prefix"
report_kept "built Qt $qt_version and QCustomPlot $qcp_version for Windows"
echo "$prefix"
