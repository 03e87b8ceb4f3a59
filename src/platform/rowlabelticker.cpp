#include "platform/rowlabelticker.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
// The step of rows between two labels: 1, 2 or 5 times a power of ten, the
// smallest of them that is at least the rows one label needs.
qint64 roundStep(double rowsPerLabel) {
  const double least = std::max(1.0, std::ceil(rowsPerLabel));
  qint64 power = 1;
  while (true) {
    for (qint64 factor : {1, 2, 5}) {
      if (double(factor * power) >= least) return factor * power;
    }
    power *= 10;
  }
}
}  // namespace

RowLabelTicker::RowLabelTicker(QCPAxis* axis) : m_axis(axis) {}

void RowLabelTicker::setRows(const GrafData& data) {
  m_data = data;
  m_measured = false;
}

double RowLabelTicker::gap() const {
  return QFontMetricsF(m_axis->tickLabelFont()).horizontalAdvance(QStringLiteral("  "));
}

// The width of the widest text, from a table of character widths: a
// million rows are measured in a few milliseconds.
void RowLabelTicker::measureLabels() {
  const QFont font = m_axis->tickLabelFont();
  if (m_measured && font == m_measuredFont) return;
  const QFontMetricsF metrics(font);
  std::array<double, 256> advance{};
  for (int c = 0; c < 256; ++c) advance[std::size_t(c)] = metrics.horizontalAdvance(QChar(c));
  double widest = 0;
  for (int row = 0; row < m_data.rowCount(); ++row) {
    double width = 0;
    for (char c : m_data.labelBytes(row)) width += advance[std::size_t(static_cast<unsigned char>(c))];
    widest = std::max(widest, width);
  }
  // Kerning and rounding in the painter can make a text a little wider than
  // the sum of its characters.
  m_labelWidth = widest * 1.05;
  m_measuredFont = font;
  m_measured = true;
}

// The axis's length in the layout being made. The viewport is already the
// new one (also when the chart is drawn at another size for printing); the
// margins are those of the last layout, which change little.
double RowLabelTicker::axisLength() const {
  const QCPAxisRect* rect = m_axis->axisRect();
  const QMargins margins = rect->margins();
  const QRect viewport = m_axis->parentPlot()->viewport();
  if (m_axis->orientation() == Qt::Horizontal) {
    return double(viewport.width() - margins.left() - margins.right());
  }
  return double(viewport.height() - margins.top() - margins.bottom());
}

QVector<double> RowLabelTicker::createTickVector(double, const QCPRange& range) {
  mTicks.clear();
  QVector<double> ticks;
  const int rows = m_data.rowCount();
  if (rows == 0 || range.size() <= 0) return ticks;
  const double first = std::max(0.0, std::ceil(range.lower));
  const double last = std::min(double(rows - 1), std::floor(range.upper));
  if (first > last) return ticks;

  measureLabels();
  m_lastAxisLength = axisLength();
  if (m_lastAxisLength <= 0) return ticks;
  const double pixelsPerRow = m_lastAxisLength / range.size();
  const qint64 step = roundStep(labelRoom() / pixelsPerRow);
  for (qint64 row = qint64(std::ceil(first / double(step))) * step; row <= qint64(last); row += step) {
    mTicks.insert(double(row), m_data.label(int(row)));
    ticks.append(double(row));
  }
  return ticks;
}
