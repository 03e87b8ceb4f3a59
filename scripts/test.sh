#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# suite (unit, widget, serial-link and end-to-end tests, and the fuzz seed
# corpus), the installed program and the site's alerting (deploy/), the
# file layer built for Windows and tested under Wine, the suite
# but its end-to-end tier under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh --test

echo "== build and test"
scripts/build.sh
log=$(mktemp)
(cd build && ctest --output-on-failure -j "$jobs" --label-exclude deploy) | tee "$log"

echo "== installed and deployed: the install folder, the service unit, Prometheus and Alertmanager"
started=$SECONDS
(cd build && ctest --output-on-failure -j "$jobs" --label-regex deploy) | tee -a "$log"
echo "install, service and alerting tests: $((SECONDS - started)) s"

echo "== the file layer for Windows: built with mingw-w64, tested under Wine"
started=$SECONDS
cmake -S . -B build-mingw -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKELVORAS_FILE_LAYER_ONLY=ON >/dev/null
cmake --build build-mingw -j "$jobs"
(cd build-mingw && ctest --output-on-failure -j "$jobs") | tee -a "$log"
echo "mingw-w64 build and Wine run: $((SECONDS - started)) s"

echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Line tables only (-g1): enough for the sanitizers' reports, and lighter to
# build. The end-to-end tier, minutes of waiting on the
# program's own schedule, runs once, in the plain build; the web view's
# program suite (test_webprogram) still runs the sanitized program against a
# browser and Prometheus.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DKELVORAS_SANITIZE=ON -DKELVORAS_BENCH=OFF -DKELVORAS_E2E=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$jobs") | tee -a "$log"

echo "== fuzzing, ${FUZZ_SECONDS:=60} s a target"
scripts/fuzz.sh "$FUZZ_SECONDS"

# One closing line for the whole run: the tests of the three runs and the
# four fuzz targets (a failure anywhere has ended the script before this).
passed=$(grep -oE "tests passed, 0 tests failed out of [0-9]+" "$log" | awk '{s += $NF} END {print s}')
echo "all: $((passed + 4)) passed, 0 failed"
