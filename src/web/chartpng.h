#pragma once

#include "web/chartpainter.h"

#include <memory>

class ChartWidget;

// The print view's chart, drawn off screen into an image: the same chart
// code and look (white page, black texts, the page's series colours), at
// the print view's proportions, with lines a pixel wide.
class ChartPng : public ChartPainter {
public:
  ChartPng();
  ~ChartPng() override;

  QByteArray png(const GrafData& data, int width) override;

  static int heightFor(int width);

private:
  std::unique_ptr<ChartWidget> m_chart;
};
