#pragma once

#include <optional>

// The child processes the benchmarks start, each fresh so its peak memory is
// its own: one that opens a saved file into the charts and prints
// "milliseconds processor-milliseconds baseline-MB peak-MB", and one that
// lives sampling periods of a day (see BM_LiveRefresh). Besides them, for
// bench/pandas_read_csv.sh: "--write-log path lines" writes the benchmarks'
// log, "--time-read path repeats" prints the median milliseconds of GetGraf1
// on it. The exit code, or nothing when argv names none of these.
std::optional<int> runChild(int argc, char** argv);
