#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 60), two at a time where there are two cores, starting
# from the seed corpus in fuzz/corpus.
# New inputs go to <build folder>/corpus-<target>, not into the tree.
#   scripts/fuzz.sh 3600                    # an hour a target, in build-fuzz/
#   scripts/fuzz.sh 60 build-sanitized      # in a clang build made with KELVORAS_FUZZ
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVORAS_FUZZ=ON -DKELVORAS_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target fuzz_receive fuzz_recorditems fuzz_logreader fuzz_router fuzz_server

targets=(receive recorditems logreader router server)
at_once=$(( $(nproc) >= 2 ? 2 : 1 ))  # a target keeps one core busy

fuzz() {
  local target=$1 work="$build/corpus-$1" dict=()
  mkdir -p "$work"
  [[ -f "fuzz/$target.dict" ]] && dict=("-dict=fuzz/$target.dict")
  "$build/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    "$work" "fuzz/corpus/$target" 2>"$build/fuzz_$target.log"
}

for ((i = 0; i < ${#targets[@]}; i += at_once)); do
  batch=("${targets[@]:i:at_once}")
  pids=()
  for target in "${batch[@]}"; do
    echo "fuzz_$target: $seconds s"
    fuzz "$target" &
    pids+=($!)
  done
  for j in "${!batch[@]}"; do
    wait "${pids[$j]}" || { tail -50 "$build/fuzz_${batch[$j]}.log"; exit 1; }
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz_${batch[$j]}.log"
  done
done
