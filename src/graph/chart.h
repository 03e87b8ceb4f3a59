#pragma once

#include "core/grafdata.h"

// What the logic needs of a chart: set the data (column 0 each row's time
// of day, every further column one series), read and set the row count (the
// chart keeps only its first n rows).
class Chart {
public:
  virtual ~Chart() = default;
  virtual void setData(const GrafData& data) = 0;
  // A few rows of a longer log, shown alone: its outages are judged by the
  // whole log's usual spacing (minutes), not by these rows'.
  virtual void setWindow(const GrafData& rows, double usualSpacing) = 0;
  virtual int rowCount() const = 0;
  virtual void setRowCount(int rows) = 0;
};
