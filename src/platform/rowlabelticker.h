#pragma once

#include "core/grafdata.h"

#include <QFont>
#include <algorithm>
#include <qcustomplot.h>

// Labels a chart's category axis (one category per matrix row, the row index
// as x) with the rows' time texts. Only a subset of the rows is labelled: as
// many as fit side by side along the axis at its current length, at a round
// step of rows, so the labels never overlap however many rows there are and
// the ticks hold a few dozen texts, not one per row.
class RowLabelTicker : public QCPAxisTickerText {
public:
  explicit RowLabelTicker(QCPAxis* axis);

  void setRows(const GrafData& data);

  // The pixel length the labels are spread over, and the room one label
  // takes, as the last subset was made.
  double lastAxisLength() const { return m_lastAxisLength; }
  double labelRoom() const { return std::max(m_labelWidth + gap(), 4.0); }

protected:
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

private:
  double axisLength() const;
  double gap() const;
  void measureLabels();

  QCPAxis* m_axis;
  GrafData m_data;
  QFont m_measuredFont;
  bool m_measured = false;
  double m_labelWidth = 0;
  double m_lastAxisLength = 0;
};
