#pragma once

#include <QFont>
#include <algorithm>
#include <array>
#include <qcustomplot.h>

// Labels a chart's time axis (minutes since midnight as x) with "hh:mm" at
// whole stretches of time: every whole minute, 5 minutes, 10 ... whole day,
// the shortest stretch whose labels fit side by side along the axis at its
// current length. So each label stands at its true time, and however long
// the chart, the labels never overlap.
class TimeTicker : public QCPAxisTicker {
public:
  // The stretches of time tried, in minutes; each divides the next, so a
  // label of a long stretch is also one of a short stretch.
  static constexpr std::array<int, 9> StretchMinutes{1, 5, 10, 30, 60, 120, 360, 720, 1440};

  explicit TimeTicker(QCPAxis* axis);

  // The pixel length the labels were spread over, the room one label
  // takes, and the stretch chosen, as the last ticks were made.
  double lastAxisLength() const { return m_lastAxisLength; }
  double labelRoom() const;
  int lastStretch() const { return m_lastStretch; }

  // "hh:mm" of a minute of the day; the day's end is "24:00".
  static QString timeText(double minute);

protected:
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override;
  QVector<double> createSubTickVector(int subTickCount, const QVector<double>& ticks) override;
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
  double axisLength() const;

  QCPAxis* m_axis;
  double m_lastAxisLength = 0;
  int m_lastStretch = 0;
};
