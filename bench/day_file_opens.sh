#!/usr/bin/env bash
# How often the real program opens its day file in a sampling period: the
# program (STime 1: a period of 9 s) beside the simulated panel in a
# temporary folder, with today's day file of 8 640 lines already there,
# traced by strace until it has appended its lines. Prints "name value unit"
# lines: the periods (lines appended), and per period the opens of the day
# file for reading only and the daily log's opens for appending (read and
# write, to mend a line a crash cut).
#   bench/day_file_opens.sh [build folder] [periods]      (a run near midnight counts wrong)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
periods=${2:-5}

work=$(mktemp -d)
panel=
trap '[[ -n "$panel" ]] && kill "$panel" 2>/dev/null; wait; rm -rf "$work"' EXIT

cp "$build/kelvoras" "$work/Probe"
printf '1,"","Legend"\r\n"A:","B:","C:","D:"\r\n' > "$work/Probe.ini"
mkdir "$work/ProbeLog"
day="$work/ProbeLog/$(date +%y%m%d).txt"
awk 'BEGIN { for (i = 0; i < 8640; i++) printf "\"%02d:%02d\",%.2f,%.2f,0,%.2f\r\n", i / 360, i / 6 % 60, 21 + i % 7, 22 + i % 5, 19 + i % 3 }' > "$day"
before=$(wc -l < "$day")

"$build/panelsim" --folder "$work" --port 1 > "$work/panel.log" 2>&1 &
panel=$!
for _ in $(seq 50); do [[ -e "$work/COM1" ]] && break; sleep 0.1; done
QT_QPA_PLATFORM=offscreen strace -f -e trace=openat -o "$work/trace" "$work/Probe" > "$work/program.log" 2>&1 &
program=$!
# Until more lines than `periods` are in: the periods, the first of which
# loads the day whole (the program's start), are counted as they come.
for _ in $(seq $(( (periods + 2) * 30 ))); do
  (( $(wc -l < "$day") - before > periods )) && break
  sleep 0.5
done
sleep 2  # the refresh after the last line
# The program itself, strace's child: strace then ends with it.
kill $(pgrep -P "$program") 2>/dev/null || true
wait "$program" 2>/dev/null || true

appended=$(( $(wc -l < "$day") - before ))
opens() { grep -F "\"$day\"" "$work/trace" | grep -c -E "$1" || true; }
reads=$(opens 'O_RDONLY')
appends=$(opens 'O_APPEND')
echo "day_file_periods $appended count"
echo "day_file_read_opens $reads count"
awk -v r="$reads" -v a="$appends" -v p="$appended" 'BEGIN {
  printf "day_file_read_opens_per_period %.2f count\n", p ? r / p : 0
  printf "day_file_append_opens_per_period %.2f count\n", p ? a / p : 0 }'
