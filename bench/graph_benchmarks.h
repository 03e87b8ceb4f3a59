#pragma once

#include <optional>

// The child processes the benchmarks start, each fresh so its peak memory is
// its own: one that opens a saved file into the charts and prints
// "milliseconds processor-milliseconds baseline-MB peak-MB", and one that
// lives sampling periods of a day (see BM_LiveRefresh). The child's exit
// code, or nothing when argv names no child.
std::optional<int> runChild(int argc, char** argv);
