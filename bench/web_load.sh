#!/usr/bin/env bash
# The web view under load, with the real program beside the simulated panel
# (STime 10) in a temporary folder. Prints "name value unit" lines:
# - wrk, 50 connections for 10 s each against /api/now and /metrics:
#   latency p50 and p99 and throughput;
# - wrk, 50 connections for 60 s against both: meanwhile, how far the
#   simulator saw the requests V01..V04 from their schedule (V02, V03, V04
#   2, 4 and 6 s after V01, the next V01 18 s after it), beside the same
#   figure before the load; and the log lines lost (V04 answers without a
#   line in the day file).
#   bench/web_load.sh [build folder]      (WEB_LOAD_SECONDS=60)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${WEB_LOAD_SECONDS:-60}
script=$(realpath bench/web_load.lua)

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Seconds since midnight, as the simulator's time stamps are read below.
now() { date +'%H %M %S.%N' | awk '{ printf "%.3f", $1 * 3600 + $2 * 60 + $3 }'; }

port=18080
while ss -ltn "sport = :$port" | grep -q LISTEN; do port=$((port + 1)); done
cp "$build/kelvoras" "$work/Probe"
printf '10,"","Legend"\r\n"A:","B:","C:","D:"\r\n' > "$work/Probe.ini"
printf '"127.0.0.1",%d,""\r\n' "$port" > "$work/ProbeWeb.ini"
"$build/panelsim" --folder "$work" --port 1 > "$work/panel.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -e "$work/COM1" ]] && break; sleep 0.1; done
QT_QPA_PLATFORM=offscreen "$work/Probe" > "$work/program.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/metrics" > /dev/null && break; sleep 0.1; done

# Steady state: the first log line is written; then a period without load.
day="$work/ProbeLog/$(date +%y%m%d).txt"
for _ in $(seq 300); do [[ -s "$day" ]] && break; sleep 0.1; done
sleep 18
quiet_end=$(now)

for path in /api/now /metrics; do
  WEB_PATHS=$path WEB_FIGURE="web${path//\//_}" wrk -t2 -c50 -d10s -s "$script" "http://127.0.0.1:$port" | grep -E '^web_'
done
load_start=$(now)
WEB_PATHS="/api/now /metrics" WEB_FIGURE=web_load_${seconds}s wrk -t2 -c50 -d"${seconds}s" -s "$script" \
  "http://127.0.0.1:$port" | grep -E '^web_'
load_end=$(now)
sleep 8  # the last period's V04 answer and its line

# Requests as the simulator saw them: "2026-12-13T16:49:41.543 RX V01\x0d".
awk -v quietEnd="$quiet_end" -v loadStart="$load_start" -v loadEnd="$load_end" '
  function seconds(stamp,   d, t) {
    split(stamp, d, "T"); split(d[2], t, ":")
    return t[1] * 3600 + t[2] * 60 + t[3]
  }
  function note(window, deviation) {
    deviation = deviation < 0 ? -deviation : deviation
    if (deviation > worst[window]) worst[window] = deviation
    count[window]++
  }
  $2 == "RX" && $3 ~ /^V0[1-4]/ {
    at = seconds($1); k = substr($3, 3, 1) + 0
    window = at < quietEnd ? "quiet" : (at >= loadStart && at <= loadEnd ? "load" : "")
    if (k == 1) {
      if (haveV01 && window != "") note(window, at - v01 - 18)
      v01 = at; haveV01 = 1
    } else if (haveV01 && window != "") note(window, at - v01 - 2 * (k - 1))
  }
  $2 == "TX" && $3 ~ /^V04=/ { answers++ }
  END {
    printf "web_schedule_max_deviation_quiet %.0f ms\n", worst["quiet"] * 1000
    printf "web_schedule_requests_quiet %d count\n", count["quiet"]
    printf "web_schedule_max_deviation_under_load %.0f ms\n", worst["load"] * 1000
    printf "web_schedule_requests_under_load %d count\n", count["load"]
    print answers > "/dev/stderr"
  }' "$work/panel.log" 2> "$work/answers"
lines=$(grep -c $'\r$' "$day" || true)
echo "web_load_log_lines_written $lines count"
echo "web_load_log_lines_lost $(( $(cat "$work/answers") - lines )) count"
