/*
 * Turns each batch of finished runs into text lines and prints them after the last benchmark.
 * ReportRuns passes the batch on to the console table, then stores the medians twice: as formatted
 * lines, and as milliseconds keyed by cleaned name. printFigures needs those keys to pair
 * benchmarks for the ratios, so it must come after the runs.
 */
#include "figurereporter.h"

#include <cstdio>

namespace {
double toMs(double time, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return time / 1e6;
    case benchmark::kMicrosecond: return time / 1e3;
    case benchmark::kMillisecond: return time;
    case benchmark::kSecond: return time * 1e3;
  }
  return time;
}

// "BM_GetGraf1/100000/repeats:5" -> "BM_GetGraf1_100000"
std::string figureName(std::string name) {
  // Cutting here also drops whatever follows the repeat count, so
  // "BM_LiveRefresh/8640/40/iterations:1/repeats:3/manual_time" ends up as
  // "BM_LiveRefresh_8640_40".
  const auto repeats = name.find("/repeats:");
  if (repeats != std::string::npos) name.erase(repeats);
  for (const char* suffix : {"/iterations:1", "/manual_time", "/real_time"}) {
    const auto at = name.find(suffix);
    if (at != std::string::npos) name.erase(at);
  }
  for (char& c : name) {
    if (c == '/' || c == ':') c = '_';
  }
  return name;
}
}  // namespace

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Single repetitions carry an empty aggregate name, so a benchmark run without repetitions
    // leaves no figures.
    if (run.aggregate_name != "median") continue;
    const std::string name = figureName(run.run_name.str());
    const double ms = toMs(run.GetAdjustedRealTime(), run.time_unit);
    m_medianMs[name] = ms;
    // snprintf cuts longer text to 255 characters rather than overrunning the buffer.
    char line[256];
    std::snprintf(line, sizeof line, "%s_median %.3f ms", name.c_str(), ms);
    m_lines.emplace_back(line);
    // Processor time beside wall time: on a machine shared with other work
    // the two differ, and processor time is what this program costs.
    // (A benchmark timed in a child process reports the child's own.)
    if (run.counters.find("child_cpu_ms") == run.counters.end()) {
      std::snprintf(line, sizeof line, "%s_median_cpu %.3f ms", name.c_str(),
                    toMs(run.GetAdjustedCPUTime(), run.time_unit));
      m_lines.emplace_back(line);
    }
    for (const auto& [counter, value] : run.counters) {
      if (counter == "bytes_per_second") {
        std::snprintf(line, sizeof line, "%s_throughput %.1f MB/s", name.c_str(), double(value) / 1e6);
      } else {
        // The unit is the counter name's last part ("peak_rss_MB", "child_cpu_ms").
        const auto unitAt = counter.rfind('_');
        // "peak_rss_MB" splits into "peak_rss" and "MB"; "rows" has no underscore, keeps its whole
        // name and is labelled "count".
        const std::string unit = unitAt == std::string::npos ? std::string() : counter.substr(unitAt + 1);
        const bool hasUnit = unit == "MB" || unit == "ms";
        std::snprintf(line, sizeof line, "%s_%s %.1f %s", name.c_str(),
                      (hasUnit ? counter.substr(0, unitAt) : counter).c_str(), double(value),
                      hasUnit ? unit.c_str() : "count");
      }
      m_lines.emplace_back(line);
    }
  }
}

void FigureReporter::printFigures() const {
  std::printf("\n# figures\n");
  for (const std::string& line : m_lines) std::printf("%s\n", line.c_str());
  for (const auto& [name, ms] : m_medianMs) {
    const std::string prefix = "BM_GetGraf1_";
    // Searching backwards from position 0 matches only at the start of the name.
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string lines = name.substr(prefix.size());
    for (const char* baseline : {"ReadBytes", "ReadLines"}) {
      const auto read = m_medianMs.find(std::string("BM_") + baseline + "_" + lines);
      // A filter on the command line can leave the baseline out, and a zero median cannot be
      // divided by.
      if (read == m_medianMs.end() || read->second <= 0) continue;
      std::printf("GetGraf1_to_%s_ratio_%s %.2f x\n", baseline, lines.c_str(), ms / read->second);
    }
  }
  std::fflush(stdout);
}
