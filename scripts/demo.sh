#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program beside the panel
# simulator. The program runs from demo/ (a copy of the executable), so its
# settings files and log folder land there. Without a display it runs under
# Xvfb for a short while and leaves a screenshot as demo-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
# Only what the demo runs: the program and the simulator.
scripts/build.sh kelvoras panelsim

demo="$root/demo"
mkdir -p "$demo"
cp build/kelvoras "$demo/kelvoras"

# A new user sees readings within seconds: sample every 10 s unless the
# demo folder already has settings of its own.
if [[ ! -f "$demo/kelvoras.ini" ]]; then
  printf '10,"","Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN"\r\n"Boiler:","Room:","Outdoor:","Probe 4:"\r\n' \
    > "$demo/kelvoras.ini"
fi

# The panel's default port number is 1: the simulator links COM1 in the
# demo folder to its pseudo-terminal.
build/panelsim --folder "$demo" --port 1 --unused 4 > "$demo/panelsim.log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true; [[ -n "${xvfb:-}" ]] && kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e "$demo/COM1" ]] && break; sleep 0.1; done

if [[ -n "${DISPLAY:-}" ]]; then
  "$demo/kelvoras"
else
  export DISPLAY=:97
  Xvfb "$DISPLAY" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  "$demo/kelvoras" &
  app=$!
  echo "No display: running the program under Xvfb for 40 s (two sampling periods)..."
  sleep 40
  import -window root "$root/demo-screenshot.png"
  kill $app 2>/dev/null || true
  wait $app 2>/dev/null || true
  echo "Screenshot of the main window: $root/demo-screenshot.png"
  echo "Log files: $demo/kelvorasLog/"
fi
