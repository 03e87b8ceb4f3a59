#pragma once

#include "core/grafdata.h"

#include <QFont>
#include <algorithm>
#include <array>
#include <qcustomplot.h>
#include <vector>

// Labels a chart's category axis (one category per matrix row, the row index
// as x) with the rows' time texts, as many as fit side by side along the axis
// at its current length:
// - every row, when every row's label fits;
// - else the rows where a new stretch of whole time begins (the row of each
//   whole hour, half hour, 10 minutes ...: the first row whose "hh:mm" is in
//   the next stretch), with the shortest stretch whose labels do not overlap;
// - else (texts that are no times) every n-th row, n a round number.
// So the labels never overlap however many rows there are, and the ticks
// hold a few dozen texts, not one per row.
class RowLabelTicker : public QCPAxisTickerText {
public:
  // The stretches of time tried, in minutes; each divides the next, so the
  // rows that begin a long stretch also begin a short one.
  static constexpr std::array<int, 9> StretchMinutes{1, 5, 10, 30, 60, 120, 360, 720, 1440};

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
  void findStretchStarts();
  // The longest stretch that row begins (index into StretchMinutes), -1 for none.
  int stretchBegun(int row) const { return m_stretchBegun[std::size_t(row)]; }
  // The rows from first to last that begin a stretch, for the shortest
  // stretch whose labels stand at least room apart; empty when none does.
  QVector<qint64> stretchStarts(qint64 first, qint64 last, double pixelsPerRow) const;

  QCPAxis* m_axis;
  GrafData m_data;
  std::vector<qint8> m_stretchBegun;  // per row
  QFont m_measuredFont;
  bool m_measured = false;
  double m_labelWidth = 0;
  double m_lastAxisLength = 0;
};
