#include "platform/chartwidget.h"

#include "platform/bgr.h"
#include "platform/seriespoints.h"
#include "platform/timeticker.h"
#include "platform/valuescale.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
QFont chartFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans")});
  font.setPointSizeF(8.25);
  return font;
}

constexpr int MarkedRowsAtMost = 100;
}  // namespace

ChartWidget::ChartWidget(const ChartLook& look, QWidget* parent)
    : QCustomPlot(parent),
      m_look(look),
      m_times(GrafData()),
      m_ticker(new TimeTicker(xAxis)),
      m_valueTicker(new QCPAxisTickerFixed),
      m_basePadding(xAxis->padding()) {
  xAxis->setTicker(m_ticker);
  m_valueTicker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
  yAxis->setTicker(m_valueTicker);
  // Draws each line as one polyline: a long file at the page's line width
  // otherwise takes seconds.
  setPlottingHint(QCP::phFastPolylines, true);
  legend->setVisible(false);
  applyLook();
  applyHeadRoom();
  showData();
}

ChartWidget::~ChartWidget() = default;

void ChartWidget::applyLook() {
  setBackground(QBrush(rgbOf(m_look.background)));
  axisRect()->setBackground(QBrush(rgbOf(m_look.background)));
  const QFont font = chartFont();
  const QColor text = rgbOf(m_look.text);
  const QPen axisPen(rgbOf(m_look.axisLine));
  const QPen gridPen(rgbOf(m_look.grid));
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->setBasePen(axisPen);
    axis->setTickPen(axisPen);
    axis->setSubTickPen(axisPen);
    axis->setTickLabelColor(text);
    axis->setLabelColor(text);
    axis->setTickLabelFont(font);
    axis->setLabelFont(font);
    axis->grid()->setPen(gridPen);
    axis->grid()->setZeroLinePen(gridPen);  // the zero line is no series
  }
  yAxis->setLabel(ChartLook::axisTitle());
}

void ChartWidget::setFootRoom(int pixels) {
  xAxis->setPadding(m_basePadding + std::max(pixels, 0));
  replot(rpQueuedReplot);
}

void ChartWidget::setHeadRoom(int pixels) {
  m_headRoom = std::max(pixels, 0);
  applyHeadRoom();
  replot(rpQueuedReplot);
}

// The top value label stands centred on the plot's upper edge, the row just
// above the plot's first; nothing else is drawn above the plot. A label that
// would reach out of the chart is not drawn at all.
void ChartWidget::applyHeadRoom() {
  const int labelHeight = QFontMetrics(yAxis->tickLabelFont())
                              .boundingRect(QRect(), Qt::TextDontClip, QStringLiteral("0"))
                              .height();
  const int halfLabel = (labelHeight + 1) / 2;
  QMargins margins = axisRect()->minimumMargins();
  margins.setTop(m_headRoom + halfLabel + 1);
  axisRect()->setMinimumMargins(margins);
}

void ChartWidget::setData(const GrafData& data) {
  m_data = data;
  m_usualSpacing.reset();
  showData();
}

void ChartWidget::setWindow(const GrafData& rows, double usualSpacing) {
  m_data = rows;
  m_usualSpacing = usualSpacing;
  showData();
}

void ChartWidget::setDrawnOnRequest(bool onRequest) {
  m_drawnOnRequest = onRequest;
  if (!onRequest) drawPending();
}

void ChartWidget::drawPending() {
  if (!m_pending) return;
  m_pending = false;
  makeLines();
}

void ChartWidget::setRowCount(int rows) {
  rows = std::max(rows, 0);
  if (rows == m_data.rowCount()) return;
  if (rows < m_data.rowCount()) {
    m_data = m_data.rows(0, rows);
  } else {
    // More categories than rows: the new ones are empty.
    const std::vector<float> empty(std::size_t(m_data.colCount()),
                                   std::numeric_limits<float>::quiet_NaN());
    GrafData grown = m_data.isEmpty() ? GrafData(0, m_data.colCount()) : m_data;
    while (grown.rowCount() < rows) grown.appendRow({}, empty.data());
    m_data = grown;
  }
  showData();
}

void ChartWidget::styleSeries(QCPGraph* graph, int col) const {
  graph->setPen(QPen(rgbOf(m_look.series[std::size_t(col - 1) % m_look.series.size()]),
                     m_look.lineWidth));
  graph->setAdaptiveSampling(true);
  graph->setAntialiased(m_look.smoothLines);
  graph->setLineStyle(QCPGraph::lsLine);
}

void ChartWidget::showData() {
  if (m_drawnOnRequest) {
    m_pending = true;
    return;
  }
  makeLines();
}

void ChartWidget::makeLines() {
  const int rows = m_data.rowCount();
  const int series = m_data.colCount();
  m_times = TimeStretches(m_data, m_usualSpacing);

  // A short stretch (a scrolled window) marks its points, so that a value
  // between two empty cells shows.
  const QCPScatterStyle marks = rows <= MarkedRowsAtMost
                                    ? QCPScatterStyle(QCPScatterStyle::ssDisc, 3.0 * m_look.lineWidth)
                                    : QCPScatterStyle(QCPScatterStyle::ssNone);
  // Each run of stretches in time order is a line of its own; a graph
  // would sort a set-back run into the one before.
  const auto& stretches = m_times.stretches();
  const int count = int(stretches.size());
  int runs = 0;
  int first = 0;
  do {
    int end = std::min(first + 1, count);
    while (end < count && (!stretches[std::size_t(end)].setBack || runs + 1 == MaxRuns)) ++end;
    for (int col = 1; col <= series; ++col) {
      const int index = runs * series + col - 1;
      // The graphs of the last data are used again: making them anew costs more than the points.
      QCPGraph* graph = index < graphCount() ? this->graph(index) : addGraph();
      styleSeries(graph, col);
      const QVector<QCPGraphData> points = SeriesPoints::of(m_data, col, m_times, first, end);
      // Only runs merged past MaxRuns come out of time order.
      const bool sorted = std::is_sorted(points.begin(), points.end(), qcpLessThanSortKey<QCPGraphData>);
      graph->data()->set(points, sorted);
      graph->setScatterStyle(marks);
    }
    ++runs;
    first = end;
  } while (first < count);
  while (graphCount() > runs * series) removeGraph(graphCount() - 1);
  // The value range from every row, not only the points drawn.
  float low = std::numeric_limits<float>::infinity();
  float high = -low;
  for (int row = 0; row < rows; ++row) {
    for (int col = 1; col <= series; ++col) {
      const float v = m_data.value(row, col);
      if (std::isfinite(v)) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
    }
  }

  if (std::isnan(m_times.earliest())) {
    xAxis->setRange(0, 24 * 60);  // no row has a time: the whole day, empty
  } else {
    const double margin = std::max(m_times.usualSpacing(), 1.0) / 2;
    xAxis->setRange(m_times.earliest() - margin, m_times.latest() + margin);
  }
  const ValueScale scale = ValueScale::of(low, high);
  m_valueTicker->setTickStep(scale.step);
  yAxis->setRange(scale.lower, scale.upper);
  replot(rpQueuedReplot);
}
