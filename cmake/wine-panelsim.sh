#!/bin/sh
# Runs a Windows program under Wine with the panel simulator on a COM port of
# the Wine prefix: wine-panelsim.sh PANELSIM COMMAND... (COMMAND runs the
# program: wine-run.sh WINE PROGRAM ARGUMENTS). WINEPREFIX names the prefix.
#
# The simulator plays the panel on a pseudo-terminal that the prefix's
# dosdevices/comN leads to, N the first number from 10 on that no other run
# holds (so the port opens in its \\.\COMN form, as COM10 and above must).
# The program finds N in KELVORAS_SIM_PORT. It asks for the panel to be
# unplugged or plugged in again by making a file "unplug" or "plug" in the
# folder KELVORAS_SIM_CONTROL names; the file goes when the simulator has
# done it.
set -eu
panelsim=$1
shift
if [ ! -x "$panelsim" ]; then
  echo "wine-panelsim: no simulator at $panelsim: build the Linux tree's panelsim target" >&2
  exit 1
fi
dosdevices=$WINEPREFIX/dosdevices
mkdir -p "$dosdevices"

# A port is held by a lock that goes with this script, however it ends; the
# programs started here are not given the lock's descriptor.
port=10
while :; do
  exec 9>"$dosdevices/.com$port.lock"
  flock -n 9 && break
  port=$((port + 1))
  if [ "$port" -gt 99 ]; then
    echo "wine-panelsim: every COM port from 10 to 99 is held" >&2
    exit 1
  fi
done

work=$(mktemp -d)
sim=
cleanup() {
  if [ -n "$sim" ]; then
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
  fi
  rm -f "$dosdevices/com$port"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Waits up to 10 s for the condition given as a command.
wait_for() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 500 ]; then
      echo "wine-panelsim: the simulator did not answer; its report:" >&2
      cat "$work/sim.log" >&2
      exit 1
    fi
    sleep 0.02
  done
}
reported() { [ "$(grep -c " $1" "$work/sim.log" || true)" -gt "$2" ]; }

"$panelsim" --folder "$work" --port "$port" >"$work/sim.log" 2>&1 9>&- &
sim=$!
wait_for test -L "$work/COM$port"
# Through the simulator's own link, which it points at its new
# pseudo-terminal when a plug makes one.
ln -sfn "$work/COM$port" "$dosdevices/com$port"
mkdir "$work/control"

KELVORAS_SIM_PORT=$port KELVORAS_SIM_CONTROL="Z:$work/control" "$@" 9>&- &
program=$!
while kill -0 "$program" 2>/dev/null; do
  for request in unplug plug; do
    [ -e "$work/control/$request" ] || continue
    case $request in
      unplug) signal=USR1 mark=UNPLUGGED ;;
      plug) signal=USR2 mark=LINK ;;
    esac
    before=$(grep -c " $mark" "$work/sim.log" || true)
    kill -"$signal" "$sim"
    wait_for reported "$mark" "$before"
    rm "$work/control/$request"
  done
  sleep 0.02
done
status=0
wait "$program" || status=$?
exit "$status"
