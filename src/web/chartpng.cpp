#include "web/chartpng.h"

#include "graph/chartlook.h"
#include "platform/chartwidget.h"

#include <QBuffer>
#include <QPixmap>

namespace {
// chtPrintGraf1's place on the page, 15435 x 11295 twips.
constexpr int PrintChartWidth = 15435;
constexpr int PrintChartHeight = 11295;
}  // namespace

ChartPng::ChartPng() : m_chart(std::make_unique<ChartWidget>(ChartLook::image())) {}

ChartPng::~ChartPng() = default;

int ChartPng::heightFor(int width) {
  return int(qint64(width) * PrintChartHeight / PrintChartWidth);
}

QByteArray ChartPng::png(const GrafData& data, int width) {
  m_chart->setData(data);
  const QPixmap image = m_chart->toPixmap(width, heightFor(width));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Fast deflate: the lines on white compress well at any level.
  image.save(&buffer, "PNG", 80);
  return bytes;
}
