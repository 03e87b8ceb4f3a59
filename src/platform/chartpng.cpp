#include "platform/chartpng.h"

#include "graph/chartlook.h"
#include "platform/bgr.h"
#include "platform/chartwidget.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <vector>

namespace {
// chtPrintGraf1's place on the page, 15435 x 11295 twips.
constexpr int PrintChartWidth = 15435;
constexpr int PrintChartHeight = 11295;

QFont captionFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(ChartPng::CaptionPixels);
  font.setBold(true);
  return font;
}

// The date, then a square of each series' colour before its label, flowed
// into as many lines as the width needs: a phone's narrow image keeps every
// label whole. A label wider than a line alone is cut with an ellipsis.
class CaptionLayout {
public:
  CaptionLayout(int width, const ChartCaption& caption) : m_metrics(captionFont()) {
    const int square = m_metrics.ascent() - 2;
    const int usable = width - 2 * Margin;
    place({caption.date, -1, 0}, usable);
    for (int k = 0; k < 4; ++k) {
      const QString label = m_metrics.elidedText(caption.labels[k], Qt::ElideRight, usable - square - KeyGap);
      place({label, k, square}, usable);
    }
  }

  int height() const { return (m_items.empty() ? 1 : m_items.back().line + 1) * ChartPng::CaptionHeight; }

  void paint(QPainter& painter, const ChartLook& look) const {
    painter.setFont(captionFont());
    const int square = m_metrics.ascent() - 2;
    for (const Placed& item : m_items) {
      const int baseline =
          item.line * ChartPng::CaptionHeight + (ChartPng::CaptionHeight + m_metrics.ascent() - m_metrics.descent()) / 2;
      int x = item.x;
      if (item.item.series >= 0) {
        painter.fillRect(x, baseline - square, square, square, rgbOf(look.series[std::size_t(item.item.series)]));
        x += square + KeyGap;
      }
      painter.setPen(rgbOf(look.text));
      painter.drawText(x, baseline, item.item.text);
    }
  }

private:
  static constexpr int Margin = 6;
  static constexpr int KeyGap = 4;    // between a square and its label
  static constexpr int ItemGap = 12;  // between one item and the next

  struct Item {
    QString text;
    int series;      // -1 for the date
    int keyWidth;    // the square's, 0 for the date
  };
  struct Placed {
    Item item;
    int line;
    int x;
  };

  void place(const Item& item, int usable) {
    const int width = item.keyWidth + (item.keyWidth ? KeyGap : 0) + m_metrics.horizontalAdvance(item.text);
    if (m_x > 0 && m_x + width > usable) {
      ++m_line;
      m_x = 0;
    }
    m_items.push_back({item, m_line, Margin + m_x});
    m_x += width + ItemGap;
  }

  QFontMetrics m_metrics;
  std::vector<Placed> m_items;
  int m_line = 0;
  int m_x = 0;
};
}  // namespace

ChartPng::ChartPng() : m_chart(std::make_unique<ChartWidget>(ChartLook::image())) {}

ChartPng::~ChartPng() = default;

int ChartPng::captionHeight(int width, const ChartCaption& caption) {
  return CaptionLayout(width, caption).height();
}

int ChartPng::chartHeight(int width) { return int(qint64(width) * PrintChartHeight / PrintChartWidth); }

QByteArray ChartPng::png(const GrafData& data, int width, const ChartCaption& caption) {
  m_chart->setData(data);
  const QPixmap chart = m_chart->toPixmap(width, chartHeight(width));
  const CaptionLayout layout(width, caption);
  QPixmap image(width, layout.height() + chart.height());
  {
    constexpr ChartLook look = ChartLook::image();
    QPainter painter(&image);
    painter.fillRect(0, 0, width, layout.height(), rgbOf(look.background));
    layout.paint(painter, look);
    painter.drawPixmap(0, layout.height(), chart);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Fast deflate: the chart's flat colours compress well at any level.
  image.save(&buffer, "PNG", 80);
  return bytes;
}
