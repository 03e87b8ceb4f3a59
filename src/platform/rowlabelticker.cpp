#include "platform/rowlabelticker.h"

#include "platform/valuescale.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The minute of the day of a "hh:mm" text, -1 for any other text.
int minuteOfDay(QByteArrayView text) {
  auto digit = [&](int i) { return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -100; };
  if (text.size() != 5 || text[2] != ':') return -1;
  const int hours = 10 * digit(0) + digit(1);
  const int minutes = 10 * digit(3) + digit(4);
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return -1;
  return 60 * hours + minutes;
}

constexpr int Stretches = int(RowLabelTicker::StretchMinutes.size());
}  // namespace

RowLabelTicker::RowLabelTicker(QCPAxis* axis) : m_axis(axis) {}

void RowLabelTicker::setRows(const GrafData& data) {
  m_data = data;
  m_measured = false;
  findStretchStarts();
}

// A row begins a stretch of S minutes when its time lies in another stretch
// than the row before; the first row (or one after a text that is no time)
// only when its time is a whole multiple of S.
void RowLabelTicker::findStretchStarts() {
  const int rows = m_data.rowCount();
  m_stretchBegun.assign(std::size_t(rows), -1);
  int previous = -1;
  for (int row = 0; row < rows; ++row) {
    const int minute = minuteOfDay(m_data.labelBytes(row));
    if (minute >= 0) {
      for (int s = Stretches - 1; s >= 0; --s) {
        const int length = StretchMinutes[std::size_t(s)];
        if (previous < 0 ? minute % length == 0 : minute / length != previous / length) {
          m_stretchBegun[std::size_t(row)] = qint8(s);
          break;
        }
      }
    }
    previous = minute;
  }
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

QVector<qint64> RowLabelTicker::stretchStarts(qint64 first, qint64 last, double pixelsPerRow) const {
  // For each length of stretch, the fewest rows between two of its starts.
  std::array<qint64, Stretches> previous;
  std::array<qint64, Stretches> closest;
  previous.fill(-1);
  closest.fill(std::numeric_limits<qint64>::max());
  for (qint64 row = first; row <= last; ++row) {
    for (int s = 0; s <= stretchBegun(int(row)); ++s) {
      if (previous[std::size_t(s)] >= 0) {
        closest[std::size_t(s)] = std::min(closest[std::size_t(s)], row - previous[std::size_t(s)]);
      }
      previous[std::size_t(s)] = row;
    }
  }
  QVector<qint64> starts;
  for (int s = 0; s < Stretches; ++s) {
    if (previous[std::size_t(s)] < 0) break;  // no row begins this stretch or a longer one
    if (double(closest[std::size_t(s)]) * pixelsPerRow < labelRoom()) continue;
    for (qint64 row = first; row <= last; ++row) {
      if (stretchBegun(int(row)) >= s) starts.append(row);
    }
    break;
  }
  return starts;
}

QVector<double> RowLabelTicker::createTickVector(double, const QCPRange& range) {
  mTicks.clear();
  QVector<double> ticks;
  const int rows = m_data.rowCount();
  if (rows == 0 || range.size() <= 0) return ticks;
  const qint64 first = qint64(std::max(0.0, std::ceil(range.lower)));
  const qint64 last = qint64(std::min(double(rows - 1), std::floor(range.upper)));
  if (first > last) return ticks;

  measureLabels();
  m_lastAxisLength = axisLength();
  if (m_lastAxisLength <= 0) return ticks;
  const double pixelsPerRow = m_lastAxisLength / range.size();

  QVector<qint64> labelled;
  if (pixelsPerRow < labelRoom()) labelled = stretchStarts(first, last, pixelsPerRow);
  if (labelled.isEmpty()) {
    // 1, 2 or 5 times a power of ten rows, at least the rows one label needs.
    const auto step = qint64(ValueScale::roundStep(std::max(1.0, std::ceil(labelRoom() / pixelsPerRow))));
    for (qint64 row = (first + step - 1) / step * step; row <= last; row += step) labelled.append(row);
  }
  for (qint64 row : labelled) {
    mTicks.insert(double(row), m_data.label(int(row)));
    ticks.append(double(row));
  }
  return ticks;
}
