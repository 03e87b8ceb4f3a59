#!/usr/bin/env bash
# The log reader beside pandas: pandas.read_csv (its C engine) and GetGraf1
# read the same generated log of 1 000 000 lines (the benchmarks' log), one
# after the other in one run, each the median of 7 reads. Prints "name value
# unit" lines and how many times faster GetGraf1 is.
# Needs python3-pandas (Debian package: apt-get install -y python3-pandas),
# which serves the system's python (/usr/bin/python3; PYTHON to use another).
#   bench/pandas_read_csv.sh [build folder] [lines]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
lines=${2:-1000000}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/log.txt"
export QT_QPA_PLATFORM=offscreen
"$build/kelvoras_bench" --write-log "$log" "$lines"

# The first line is the list of column names, as the log reader takes it.
pandas_ms=$("${PYTHON:-/usr/bin/python3}" - "$log" "$lines" <<'PY'
import statistics, sys, time
import pandas
times = []
for _ in range(7):
    start = time.perf_counter()
    frame = pandas.read_csv(sys.argv[1], engine="c", header=0)
    times.append((time.perf_counter() - start) * 1000)
if len(frame) != int(sys.argv[2]) - 1:
    sys.exit(f"pandas read {len(frame)} rows")
print(f"{statistics.median(times):.3f}")
PY
)
reader_ms=$("$build/kelvoras_bench" --time-read "$log" 7)

echo "pandas_read_csv_${lines}_median $pandas_ms ms"
echo "GetGraf1_${lines}_median $reader_ms ms"
awk -v p="$pandas_ms" -v r="$reader_ms" -v n="$lines" \
  'BEGIN { printf "GetGraf1_faster_than_pandas_%s %.1f x\n", n, p / r }'
