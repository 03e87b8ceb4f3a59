#pragma once

#include "web/chartpainter.h"

#include <memory>

class ChartWidget;

// The day's chart drawn off screen into an image: the chart code of the
// windows, in the screen's look (the series in the readouts' colours) with
// lines a pixel wide, at the print view's proportions, under a strip that
// gives the day's date and each probe's label by its colour.
class ChartPng : public ChartPainter {
public:
  ChartPng();
  ~ChartPng() override;

  QByteArray png(const GrafData& data, int width, const ChartCaption& caption) override;

  static int heightFor(int width);  // the whole image: the strip and the chart
  static constexpr int CaptionHeight = 24;
  static constexpr int CaptionPixels = 14;  // the strip's text

private:
  std::unique_ptr<ChartWidget> m_chart;
};
