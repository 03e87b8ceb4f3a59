#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <map>
#include <string>
#include <vector>

// Google Benchmark's console output, and besides it one line per figure,
// "name value unit", that scripts and the README take the figures from:
// the median of every repeated benchmark, its counters, and the ratios of
// the log reader to a plain read of the same bytes (whole, and line by line).
class FigureReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void printFigures() const;

private:
  std::map<std::string, double> m_medianMs;  // by benchmark name without the aggregate suffix
  std::vector<std::string> m_lines;
};
