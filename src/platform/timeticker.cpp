#include "platform/timeticker.h"

#include <QFontMetricsF>
#include <cmath>

TimeTicker::TimeTicker(QCPAxis* axis) : m_axis(axis) {}

double TimeTicker::labelRoom() const {
  const QFontMetricsF metrics(m_axis->tickLabelFont());
  return metrics.horizontalAdvance(QStringLiteral("00:00  ")) * 1.05;
}

QString TimeTicker::timeText(double minute) {
  const int whole = int(std::lround(minute));
  return QStringLiteral("%1:%2")
      .arg(whole / 60, 2, 10, QLatin1Char('0'))
      .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// The axis's length in the layout being made. The viewport is already the
// new one (also when the chart is drawn at another size for printing); the
// margins are those of the last layout, which change little.
double TimeTicker::axisLength() const {
  const QCPAxisRect* rect = m_axis->axisRect();
  const QMargins margins = rect->margins();
  const QRect viewport = m_axis->parentPlot()->viewport();
  if (m_axis->orientation() == Qt::Horizontal) {
    return double(viewport.width() - margins.left() - margins.right());
  }
  return double(viewport.height() - margins.top() - margins.bottom());
}

QVector<double> TimeTicker::createTickVector(double, const QCPRange& range) {
  QVector<double> ticks;
  m_lastAxisLength = axisLength();
  if (range.size() <= 0 || m_lastAxisLength <= 0) return ticks;
  const double pixelsPerMinute = m_lastAxisLength / range.size();
  const auto fits = std::find_if(StretchMinutes.begin(), StretchMinutes.end(),
                                 [&](int minutes) { return minutes * pixelsPerMinute >= labelRoom(); });
  m_lastStretch = fits != StretchMinutes.end() ? *fits : StretchMinutes.back();
  for (double tick = std::ceil(range.lower / m_lastStretch) * m_lastStretch; tick <= range.upper;
       tick += m_lastStretch) {
    ticks.append(tick);
  }
  return ticks;
}

QVector<double> TimeTicker::createSubTickVector(int, const QVector<double>&) { return {}; }

QString TimeTicker::getTickLabel(double tick, const QLocale&, QChar, int) { return timeText(tick); }
