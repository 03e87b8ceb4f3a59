#include "platform/chartpng.h"

#include "graph/chartlook.h"
#include "platform/chartwidget.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace {
// chtPrintGraf1's place on the page, 15435 x 11295 twips.
constexpr int PrintChartWidth = 15435;
constexpr int PrintChartHeight = 11295;

QColor colourOf(BgrColour colour) {
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The date, then a square of each series' colour before its label.
void paintCaption(QPainter& painter, int width, const ChartCaption& caption) {
  constexpr ChartLook look = ChartLook::image();
  painter.fillRect(0, 0, width, ChartPng::CaptionHeight, colourOf(look.background));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(ChartPng::CaptionPixels);
  font.setBold(true);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const int baseline = (ChartPng::CaptionHeight + metrics.ascent() - metrics.descent()) / 2;
  int x = 6;
  painter.setPen(colourOf(look.text));
  painter.drawText(x, baseline, caption.date);
  x += metrics.horizontalAdvance(caption.date) + 16;
  const int square = metrics.ascent() - 2;
  for (int k = 0; k < 4; ++k) {
    painter.fillRect(x, baseline - square, square, square, colourOf(look.series[k]));
    x += square + 4;
    painter.setPen(colourOf(look.text));
    painter.drawText(x, baseline, caption.labels[k]);
    x += metrics.horizontalAdvance(caption.labels[k]) + 12;
  }
}
}  // namespace

ChartPng::ChartPng() : m_chart(std::make_unique<ChartWidget>(ChartLook::image())) {}

ChartPng::~ChartPng() = default;

int ChartPng::heightFor(int width) {
  return CaptionHeight + int(qint64(width) * PrintChartHeight / PrintChartWidth);
}

QByteArray ChartPng::png(const GrafData& data, int width, const ChartCaption& caption) {
  m_chart->setData(data);
  const QPixmap chart = m_chart->toPixmap(width, heightFor(width) - CaptionHeight);
  QPixmap image(width, heightFor(width));
  {
    QPainter painter(&image);
    paintCaption(painter, width, caption);
    painter.drawPixmap(0, CaptionHeight, chart);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Fast deflate: the chart's flat colours compress well at any level.
  image.save(&buffer, "PNG", 80);
  return bytes;
}
