#pragma once

#include "core/programlocation.h"

#include <array>

class Clock;
class GraphView;

// The daily log: after every V04 reply, one line of the time and the four
// latest values is appended to the day's file <folder>/<name>Log/yymmdd.txt,
// and the graph view is pointed at that file and redrawn from it.
//
// Nothing here reports an error: a line that cannot be written is lost and
// the next period simply tries again. The graph view is pointed at the file
// and refreshed in any case.
class DailyLog {
public:
  DailyLog(ProgramLocation location, Clock& clock, GraphView& graph);

  // temp holds Temp(1)..Temp(4) as they stand.
  void WriteLog(const std::array<float, 4>& temp);

private:
  ProgramLocation m_location;
  Clock& m_clock;
  GraphView& m_graph;
};
