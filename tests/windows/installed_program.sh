#!/usr/bin/env bash
# The Windows package at work under Wine, end to end:
#   installed_program.sh WINE PANELSIM SETUP WORK
# installs SETUP silently into a Wine prefix of its own in WORK, runs the
# installed kelvoras.exe on an Xvfb display against the simulated panel on
# COM1 and checks the rhythm of its requests, its day file byte for byte
# against the simulator's answers, an unplug and the replug, a panel on
# COM12, the automatic print of a page as a PDF file (no printer is
# installed), and that the silent uninstall leaves the settings files, the
# log folder and the page folder. WORK keeps the screenshots (main.png,
# unplugged.png) and the logs.
set -euo pipefail
wine=$1 panelsim=$2 setup=$3 work=$4
wineserver=$(dirname "$wine")/wineserver
for file in "$wine" "$panelsim" "$setup"; do
  [[ -x $file || -f $file ]] || { echo "installed_program: $file is missing" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work/sim1" "$work/sim12"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
install_dir=C:\\KelvoraS
program_dir=$WINEPREFIX/drive_c/KelvoraS
started=$SECONDS

fail() {
  echo "installed_program: $*" >&2
  for log in sim1 sim12 program; do
    [[ -s $work/$log.log ]] && { echo "--- $log.log" >&2; tail -40 "$work/$log.log" >&2; }
  done
  exit 1
}
step() { echo "installed_program: $((SECONDS - started)) s: $*"; }

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Waits up to $1 seconds for the condition given as a command.
wait_for() {
  local limit=$(($1 * 10))
  shift
  until "$@"; do
    ((limit-- > 0)) || return 1
    sleep 0.1
  done
}

# An X display of its own: Xvfb picks a free number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
exec 3>&-
export DISPLAY=:$(cat "$work/display")

"$wine" wineboot -i >/dev/null 2>&1
"$wine" "$setup" /S "/D=$install_dir" >/dev/null 2>&1 ||
  fail "the silent setup failed"
"$wineserver" -w
[[ -f $program_dir/kelvoras.exe && -f $program_dir/Uninstall.exe ]] || fail "the setup left no program in $program_dir"
step "installed"

# Wine points dosdevices/comN at /dev/ttyS(N-1) each time it starts unless
# the registry names another device: the simulators' links, which each
# simulator points at its new pseudo-terminal when it is plugged in again.
"$panelsim" --folder "$work/sim1" --port 1 >"$work/sim1.log" 2>&1 &
sim1=$!
pids+=($sim1)
"$panelsim" --folder "$work/sim12" --port 12 >"$work/sim12.log" 2>&1 &
pids+=($!)
wait_for 10 test -L "$work/sim1/COM1" || fail "the simulator on COM1 did not start"
wait_for 10 test -L "$work/sim12/COM12" || fail "the simulator on COM12 did not start"
"$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$work/sim1/COM1" /f >/dev/null 2>&1
"$wine" reg add 'HKLM\Software\Wine\Ports' /v COM12 /d "$work/sim12/COM12" /f >/dev/null 2>&1
"$wineserver" -w

# STime 10: a period of 18 s, the first request five ticks after the start.
printf '10,"","Probe"\r\n"T1:","T2:","T3:","T4:"\r\n' >"$program_dir/kelvoras.ini"

program=
start_program() {
  (cd "$program_dir" && exec "$wine" "$install_dir\\kelvoras.exe") >>"$work/program.log" 2>&1 &
  program=$!
  pids+=($program)
}
stop_program() {
  kill "$program" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  wait "$program" 2>/dev/null || true
}

# The simulator's reports, one a line: "yyyy-MM-ddTHH:mm:ss.zzz WHAT".
count() { grep -c " $2" "$work/$1.log" || true; }
at_least() { (($(count "$1" "$2") >= $3)); }
day_file_bytes() { cat "$program_dir"/kelvorasLog/*.txt 2>/dev/null || true; }
day_lines() { day_file_bytes | grep -c . || true; }
lines_at_least() { (($(day_lines) >= $1)); }
seconds_of() { date -d "${1/T/ } " +%s.%N; }

start_program
step "started"
wait_for 60 lines_at_least 2 || fail "two periods gave no two day lines"
wait_for 5 at_least sim1 "TX V04=" 2 || fail "the panel answered no second V04"
step "two periods logged"
import -window root "$work/main.png"

# The rhythm: V01..V04 two ticks (seconds) apart, V01 every STime + 8 ticks.
# The bounds are loose: Wine and a shared machine delay a tick now and then.
mapfile -t rx < <(grep " RX " "$work/sim1.log" | head -8)
((${#rx[@]} == 8)) || fail "the panel saw ${#rx[@]} requests, not 8"
previous=
for i in "${!rx[@]}"; do
  expected="RX V0$((i % 4 + 1))\\x0d"
  [[ ${rx[i]#* } == "$expected" ]] || fail "request $i was '${rx[i]#* }', not '$expected'"
  now=$(seconds_of "${rx[i]%% *}")
  if [[ -n $previous ]]; then
    if ((i % 4 == 0)); then low=11.4 high=12.6; else low=1.4 high=2.6; fi
    gap=$(awk -v a="$previous" -v b="$now" 'BEGIN { printf "%.3f", b - a }')
    awk -v g="$gap" -v l="$low" -v h="$high" 'BEGIN { exit !(g >= l && g <= h) }' ||
      fail "request $i came $gap s after the one before ($low..$high)"
  fi
  previous=$now
done

# The day file byte for byte: each period's line is the minute and the four
# answers as the panel sent them; the minute is that of the V04 answer, or
# of the second before it (the simulator stamps its report after the send).
expected_lines() {
  local values="" stamp text answer
  while read -r stamp text; do
    answer=${text#TX V0?=}
    values+=",${answer%\\x0d\\x0a}"
    if [[ $text == "TX V04="* ]]; then
      printf '%s %s %s\n' "$(date -d "${stamp/T/ } 1 second ago" +%H:%M)" "$(date -d "${stamp/T/ }" +%H:%M)" "$values"
      values=""
    fi
  done < <(grep " TX V0[1-4]=" "$work/sim1.log")
}
check_day_file() {
  local want=$1 expected="" earlier later values
  local -a periods
  mapfile -t periods < <(expected_lines)
  ((${#periods[@]} >= want)) || fail "the panel answered ${#periods[@]} periods, fewer than $want"
  local actual
  actual=$(day_file_bytes | od -An -c)
  for ((i = 0; i < want; i++)); do
    read -r earlier later values <<<"${periods[i]}"
    local line
    line=$(day_file_bytes | sed -n "$((i + 1))p")
    if [[ $line == "\"$earlier\"$values"$'\r' ]]; then
      expected+="\"$earlier\"$values"$'\r\n'
    else
      expected+="\"$later\"$values"$'\r\n'
    fi
  done
  [[ $(printf '%s' "$expected" | od -An -c) == "$actual" ]] ||
    fail "the day file is not what the answers give; expected:"$'\n'"$expected"$'\n'"written:"$'\n'"$(day_file_bytes)"
}
check_day_file 2
step "the rhythm and the day file are right"

# The status line's colour on the screen: light red is "COM Port Error!"
# (the only light red a value request shows), light green "Waiting for
# comm...".
pixels() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h)]' info:; }
(($(pixels "$work/main.png" '#FF8080') == 0)) || fail "light red on the screen while the panel answers"
(($(pixels "$work/main.png" '#C0FFC0') > 100)) || fail "no light green status line while the panel answers"

# The unplug: the next requests fail; no period completes, so no line.
kill -USR1 "$sim1"
wait_for 5 at_least sim1 UNPLUGGED 1 || fail "the simulator did not unplug"
lines_before=$(day_lines)
sleep 20
import -window root "$work/unplugged.png"
(($(pixels "$work/unplugged.png" '#FF8080') > 100)) || fail "no \"COM Port Error!\" on light red after the unplug"
(($(day_lines) == lines_before)) || fail "a day line came while the panel was unplugged"
step "unplugged: COM Port Error!"

# The replug: the program opens the port again by itself and logs on.
answered=$(count sim1 "TX V04=")
kill -USR2 "$sim1"
wait_for 5 at_least sim1 "LINK" 2 || fail "the simulator did not plug back in"
wait_for 45 at_least sim1 "TX V04=" $((answered + 1)) || fail "the link did not come back after the replug"
wait_for 5 lines_at_least $((lines_before + 1)) || fail "no day line after the replug"
step "replugged: logging again"
stop_program

# Panel1 on COM12: the program opens COM12 and polls there. The automatic
# print set for 00:00 prints at the end of the first cycle; with no printer
# installed the page goes to a PDF file in the page folder.
printf '"12","9600","",""\r\n"","","","","","","",""\r\n' >"$program_dir/kelvorasPanel1.ini"
printf '10,"00:00","Probe"\r\n"T1:","T2:","T3:","T4:"\r\n' >"$program_dir/kelvoras.ini"
start_program
wait_for 30 at_least sim12 "RX V01" 1 || fail "nothing came on COM12"
step "Panel1 on COM12 polls COM12"
page_kept() { compgen -G "$program_dir/kelvorasPrint/*.pdf" >/dev/null; }
wait_for 40 page_kept || fail "the automatic print left no page in kelvorasPrint"
pages=("$program_dir"/kelvorasPrint/*.pdf)
[[ $(head -c 5 "${pages[0]}") == "%PDF-" ]] || fail "${pages[0]} is no PDF file"
step "the automatic print kept ${pages[0]##*/}"
stop_program

"$wine" "$install_dir\\Uninstall.exe" /S >/dev/null 2>&1 || fail "the silent uninstall failed"
# The uninstaller runs on from a copy of itself.
wait_for 30 test ! -e "$program_dir/kelvoras.exe" || fail "the uninstall left the program"
"$wineserver" -w
for kept in kelvoras.ini kelvorasPanel1.ini kelvorasLog kelvorasPrint/"${pages[0]##*/}"; do
  [[ -e $program_dir/$kept ]] || fail "the uninstall removed $kept"
done
[[ -n $(ls "$program_dir/kelvorasLog") ]] || fail "the uninstall emptied the log folder"
[[ ! -e $program_dir/Uninstall.exe && ! -e $program_dir/Qt6Core.dll ]] || fail "the uninstall left program files"
step "uninstalled; settings, log and page kept"
