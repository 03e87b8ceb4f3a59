#pragma once

#include "graph/chart.h"

#include <limits>
#include <new>
#include <utility>
#include <vector>

// A chart that keeps what it was given, as the chart component does: the
// matrix, and the row count cutting it to its first rows.
class FakeChart : public Chart {
public:
  void setData(const GrafData& data) override {
    if (std::exchange(outOfMemoryOnce, false)) throw std::bad_alloc();
    m_data = data;
    ++dataSets;
  }
  void setWindow(const GrafData& rows, double spacing) override {
    setData(rows);
    usualSpacing = spacing;
  }
  int rowCount() const override { return m_data.rowCount(); }
  void setRowCount(int rows) override {
    if (rows < m_data.rowCount()) m_data = m_data.rows(0, rows);
    ++rowCountSets;
  }

  const GrafData& data() const { return m_data; }
  // The labels of the rows shown, the way a test compares them.
  std::vector<QString> labels() const {
    std::vector<QString> out;
    for (int row = 0; row < m_data.rowCount(); ++row) out.push_back(m_data.label(row));
    return out;
  }

  int dataSets = 0;
  double usualSpacing = 0;  // the spacing of the last window set
  int rowCountSets = 0;
  bool outOfMemoryOnce = false;  // the next setData finds no memory for its points

private:
  GrafData m_data;
};
