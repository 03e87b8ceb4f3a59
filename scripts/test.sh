#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, tier by
# tier, and prints each tier's time at the end:
#   plain build   the program, the simulator, the tests and the benchmarks
#   unit          logic and widget tests, the fuzz corpus, the link checks
#   e2e           the program at work against the simulator, a browser,
#                 Prometheus; while these wait on the program's schedule, the
#                 sanitized build, started first, compiles on the idle time
#   deploy        the installed program, its service unit and the site's alerting
#   windows       Qt for Windows (built once per machine and cached), then the
#                 file layer, the large blocks, the logic, the program with its
#                 own serial port, and their tests, built with mingw-w64
#                 (build-windows/) and run under Wine, the serial port's
#                 against the plain build's simulator; the package, its
#                 setup installed under Wine and the program run from there
#                 against the simulator
#   sanitized     the unit and e2e tiers again under AddressSanitizer and
#                 UndefinedBehaviorSanitizer (clang), each unit test program
#                 run whole, while each fuzz target runs FUZZ_SECONDS (60)
#                 on the idle processor time
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}

scripts/install-deps.sh --test

log=$(mktemp)
times=()
total_started=$SECONDS
begin() {
  echo "== $1"
  tier_name=$1
  tier_started=$SECONDS
}
end() { times+=("$(printf '%-14s %4d s' "$tier_name" $((SECONDS - tier_started)))"); }

# Work that runs beside a tier of waiting tests: only on processor time
# nothing else wants, so the tests' own timing is left alone.
on_idle_time() { chrt --idle 0 nice -n 19 "$@"; }
# A failure ends the script: what runs in the background ends with it.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT

ctest_in() {
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure "$@") | tee -a "$log"
}

# The tests of the waiting tiers wait on the program's schedule, not the
# processor: many run at once. Those that measure time or processor share
# carry the label "timed" instead of "e2e" and run alone.
waiting_jobs=8

# The sanitized build, one clang build for the tests and the fuzz targets,
# starts now and compiles whenever the plain build and the tests leave a
# processor idle: the tiers of waiting tests leave most of it.
CC=clang CXX=clang++ cmake -S . -B build-sanitized -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DKELVORAS_SANITIZE=ON -DKELVORAS_FUZZ=ON -DKELVORAS_BENCH=OFF -DKELVORAS_UNIT_PER_PROGRAM=ON >/dev/null
on_idle_time cmake --build build-sanitized -j "$jobs" >build-sanitized/build.log 2>&1 &
sanitized_build=$!

begin "plain build"
# Line tables only (-g1): enough for a failure's backtrace, and a quarter
# quicker to build than full debug information.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
scripts/build.sh
end

begin "unit"
ctest_in build -j "$jobs" --label-exclude "e2e|timed|deploy"
end

begin "e2e"
ctest_in build -j "$waiting_jobs" --label-regex "e2e|timed"
end

begin "deploy"
ctest_in build -j "$jobs" --label-regex deploy
end

begin "windows"
qt_windows=$(bash scripts/windows-qt.sh | tail -1)
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$qt_windows/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build-windows -j "$jobs"
# The package, which the end-to-end test under Wine installs.
scripts/windows.sh
# Now and then, with many programs starting at once, Wine ends one before it
# runs a line of it: no output, a failure within a third of a second (about
# one program in 4 000 here). Such a test gets a second start; a test that
# fails twice fails the tier.
ctest_in build-windows -j "$jobs" --repeat until-pass:2
end

begin "sanitized"
wait "$sanitized_build" || { tail -50 build-sanitized/build.log; exit 1; }
cmake --build build-sanitized -j "$jobs"  # what the idle time left, if anything
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The soak, thirty days of periods, is the longest test under the
# sanitizers (some four minutes of processor time): it starts first and
# runs beside the rest of the tier.
# Two ctest runs at once would both write the test lists that some programs
# make when their tests are first listed, and one could read the other's
# half-written file: the lists are made once, here, before either starts.
(cd build-sanitized && ctest -N >/dev/null)
(cd build-sanitized && ctest --output-on-failure -R '^Soak\.') >build-sanitized/soak.log 2>&1 &
soak=$!
# Each unit test program runs whole (KELVORAS_UNIT_PER_PROGRAM): under the
# sanitizers a program takes half a second to start, more than most tests.
ctest_in build-sanitized -j "$jobs" --label-exclude "e2e|timed|deploy"
on_idle_time scripts/fuzz.sh "$fuzz_seconds" build-sanitized >build-sanitized/fuzz.log 2>&1 &
fuzzing=$!
# The browser and Prometheus ran against the plain build, and what the timed
# tests measure means nothing under the sanitizers.
ctest_in build-sanitized -j "$waiting_jobs" --label-regex "^e2e$" \
  --exclude-regex 'PhonePage\.|WebProgram\.PrometheusScrapesTheValues|^Soak\.'
wait "$soak" || { cat build-sanitized/soak.log; exit 1; }
tee -a "$log" <build-sanitized/soak.log
wait "$fuzzing" || { cat build-sanitized/fuzz.log; exit 1; }
cat build-sanitized/fuzz.log
end

# One closing line for the whole run: the tests of every ctest run above and
# the fuzz targets (a failure anywhere has ended the script before this).
targets=$(grep -c "^fuzz_.*: $fuzz_seconds s$" build-sanitized/fuzz.log)
passed=$(grep -oE "tests passed, 0 tests failed out of [0-9]+" "$log" | awk '{s += $NF} END {print s}')
printf '%s\n' "${times[@]}"
printf '%-14s %4d s\n' "all" $((SECONDS - total_started))
echo "all: $((passed + targets)) passed, 0 failed"
