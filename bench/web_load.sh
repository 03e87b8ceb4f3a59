#!/usr/bin/env bash
# The web view under load, with the real program beside the simulated panel
# (STime 10) in a temporary folder. Prints "name value unit" lines:
# - wrk, 50 connections for 10 s each against /api/now and /metrics:
#   latency p50 and p99 and throughput; and of the program meanwhile, its
#   processor time per request and the share of the run its event loop was
#   ready but waited for a core (the machine's other work);
# - wrk, 50 connections for 10 s against a saved day file of 8 640 lines
#   (some 242 kB), served by the program and then by nginx on the same core,
#   and the ratio of their throughputs (the goal: at least 0.5);
# - wrk, 50 connections for 60 s against both: the same, and meanwhile how
#   far the simulator saw the requests V01..V04 from their schedule (V02,
#   V03, V04 2, 4 and 6 s after V01, the next V01 18 s after it), beside the
#   same figure before the load; and the log lines lost (V04 answers without
#   a line in the day file);
# - wrk, 98 connections for 40 s against the list of days of a folder of
#   3 650 day files (ten years): the same schedule figures meanwhile, the
#   longest sampling period beside its 18 s, and the ticks it lost (a
#   period a whole second or more too long).
# wrk is a load generator that needs a core of its own: sharing the
# program's, it would take turns with the server it measures, and the
# latency would be its own queue. So with two cores or more the program runs
# on core 0 and wrk on core 1 (the simulator where the system puts it), and
# the 50 connections are one wrk thread. The program also runs in a session
# of its own, as a desktop starts it: the system shares a core fairly
# between sessions, and in this script's session the program would share
# one fair part with wrk. The cores each got and the load average before and
# after are printed: on a shared machine other sessions still take turns on
# the program's core, which the waiting share shows.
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

# The program's core and wrk's: different ones where there are two, the
# one there is otherwise. setsid replaces itself with the program (a
# background job here leads no process group), so $! below is the program.
wrk_core=$(( $(nproc) >= 2 ? 1 : 0 ))
program_on=(setsid taskset -c 0)
wrk_on=(taskset -c "$wrk_core")
echo "web_load_core_program 0 core"
echo "web_load_core_wrk $wrk_core core"
echo "web_load_loadavg_before $(cut -d' ' -f1 /proc/loadavg) load"

port=18080
while ss -ltn "sport = :$port" | grep -q LISTEN; do port=$((port + 1)); done
cp "$build/kelvoras" "$work/Probe"
printf '10,"","Legend"\r\n"A:","B:","C:","D:"\r\n' > "$work/Probe.ini"
printf '"127.0.0.1",%d,""\r\n' "$port" > "$work/ProbeWeb.ini"
"$build/panelsim" --folder "$work" --port 1 > "$work/panel.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -e "$work/COM1" ]] && break; sleep 0.1; done
QT_QPA_PLATFORM=offscreen "${program_on[@]}" "$work/Probe" > "$work/program.log" 2>&1 &
program=$!
pids+=("$program")
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/metrics" > /dev/null && break; sleep 0.1; done

# Steady state: the first log line is written; then a period without load.
day="$work/ProbeLog/$(date +%y%m%d).txt"
for _ in $(seq 300); do [[ -s "$day" ]] && break; sleep 0.1; done
sleep 18
quiet_end=$(now)

# One wrk run: its figures, then the program's processor time per request
# and the share of the run its event loop (the main thread) waited for a
# core, from /proc.
ticks_per_second=$(getconf CLK_TCK)
processor_ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
waited_ns() { awk '{ print $2 }' "/proc/$program/schedstat"; }
load() {  # figure name, paths, seconds[, connections]
  local ticks waited out requests
  ticks=$(processor_ticks); waited=$(waited_ns)
  out=$(WEB_PATHS=$2 WEB_FIGURE=$1 "${wrk_on[@]}" wrk -t1 -c"${4:-50}" -d"$3s" -s "$script" "http://127.0.0.1:$port")
  grep -E '^web_' <<< "$out"
  requests=$(awk -v n="$1_requests" '$1 == n { print $2 }' <<< "$out")
  awk -v name="$1" -v ticks=$(( $(processor_ticks) - ticks )) -v hz="$ticks_per_second" \
      -v waited=$(( $(waited_ns) - waited )) -v requests="$requests" -v seconds="$3" 'BEGIN {
    printf "%s_program_processor_per_request %.0f us\n", name, requests ? ticks / hz * 1e6 / requests : 0
    printf "%s_program_waiting_for_a_core %.0f %%\n", name, waited / (seconds * 1e7)
  }'
}

for path in /api/now /metrics; do
  load "web${path//\//_}" "$path" 10
done

# A saved day of 8 640 lines, one each 10 s, served by the program and by
# nginx (a server built for files) from the same folder on the same core.
awk 'BEGIN { for (i = 0; i < 8640; i++) printf "\"%02d:%02d\",21.%d,22.5,%d,-3.25\r\n", i / 360, i % 360 / 6, i % 10, i % 40 }' \
  > "$work/ProbeLog/200101.txt"
load web_day_file /days/200101.txt 10 | tee "$work/day_file.txt"
command -v nginx > /dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nginx-light > /dev/null
nginx_port=$((port + 1))
while ss -ltn "sport = :$nginx_port" | grep -q LISTEN; do nginx_port=$((nginx_port + 1)); done
cat > "$work/nginx.conf" <<NGINX
daemon off; master_process off; worker_processes 1; pid $work/nginx.pid; error_log stderr;
events {}
http { access_log off; sendfile on; tcp_nopush on;
  server { listen 127.0.0.1:$nginx_port; root $work/ProbeLog; location /days/ { alias $work/ProbeLog/; } } }
NGINX
"${program_on[@]}" nginx -e stderr -p "$work" -c "$work/nginx.conf" 2> "$work/nginx.log" &
nginx_pid=$!
pids+=("$nginx_pid")
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$nginx_port/days/200101.txt" > /dev/null && break; sleep 0.1; done
WEB_PATHS=/days/200101.txt WEB_FIGURE=nginx_day_file "${wrk_on[@]}" wrk -t1 -c50 -d10s -s "$script" \
  "http://127.0.0.1:$nginx_port" | grep -E '^nginx_' | tee "$work/nginx_day_file.txt"
kill "$nginx_pid"
awk '$1 == "web_day_file_throughput" { ours = $2 } $1 == "nginx_day_file_throughput" { theirs = $2 }
  END { printf "web_day_file_throughput_to_nginx %.2f ratio\n", theirs ? ours / theirs : 0 }' \
  "$work/day_file.txt" "$work/nginx_day_file.txt"
load_start=$(now)
load "web_load_${seconds}s" "/api/now /metrics" "$seconds"
load_end=$(now)

# Ten years of day files beside today's, their list read by 98 connections.
for n in $(seq 0 3649); do
  printf '"08:00",21.5,22.5,0,-3.25\r\n' > "$work/ProbeLog/$(date -d "2010-01-01 + $n days" +%y%m%d).txt"
done
curl -sf "http://127.0.0.1:$port/days/" > /dev/null
days_start=$(now)
load web_days_list /days/ 40 98
days_end=$(now)
sleep 8  # the last period's V04 answer and its line

# Requests as the simulator saw them: "2026-12-13T16:49:41.543 RX V01\x0d".
awk -v quietEnd="$quiet_end" -v loadStart="$load_start" -v loadEnd="$load_end" -v daysStart="$days_start" \
    -v daysEnd="$days_end" '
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
    if (at >= daysStart && at <= daysEnd) window = "days"
    if (k == 1) {
      if (haveV01 && window != "") note(window, at - v01 - 18)
      if (haveV01 && window == "days") {
        if (at - v01 > longest) longest = at - v01
        if (at - v01 - 18 >= 1) lost += int(at - v01 - 18)
      }
      v01 = at; haveV01 = 1
    } else if (haveV01 && window != "") note(window, at - v01 - 2 * (k - 1))
  }
  $2 == "TX" && $3 ~ /^V04=/ { answers++ }
  END {
    printf "web_schedule_max_deviation_quiet %.0f ms\n", worst["quiet"] * 1000
    printf "web_schedule_requests_quiet %d count\n", count["quiet"]
    printf "web_schedule_max_deviation_under_load %.0f ms\n", worst["load"] * 1000
    printf "web_schedule_requests_under_load %d count\n", count["load"]
    printf "web_schedule_max_deviation_days_list %.0f ms\n", worst["days"] * 1000
    printf "web_schedule_requests_days_list %d count\n", count["days"]
    printf "web_days_list_longest_period %.2f s\n", longest
    printf "web_days_list_ticks_lost %d count\n", lost
    print answers > "/dev/stderr"
  }' "$work/panel.log" 2> "$work/answers"
lines=$(grep -c $'\r$' "$day" || true)
echo "web_load_log_lines_written $lines count"
echo "web_load_log_lines_lost $(( $(cat "$work/answers") - lines )) count"
echo "web_load_loadavg_after $(cut -d' ' -f1 /proc/loadavg) load"
