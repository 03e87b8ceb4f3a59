#!/bin/sh
# Runs a Windows program under Wine: wine-run.sh WINE PROGRAM [ARGUMENTS].
# Wine's server and its own processes are started first, detached from this
# command's output and kept for a while after the last program ends: started
# by the program itself they would hold its output open until they end, and
# a caller that reads the output to its end (ctest) would wait for them.
"$(dirname "$1")/wineserver" -p30 </dev/null >/dev/null 2>&1
"$1" cmd.exe /c rem </dev/null >/dev/null 2>&1
exec "$@"
