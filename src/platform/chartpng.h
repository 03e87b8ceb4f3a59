#pragma once

#include "web/chartpainter.h"

#include <memory>

class ChartWidget;

// The day's chart drawn off screen into an image: the chart code of the
// windows, in the screen's look (the series in the readouts' colours) with
// lines a pixel wide, at the print view's proportions, under a strip that
// gives the day's date and each probe's label by its colour, in as many
// lines as the width needs.
class ChartPng : public ChartPainter {
public:
  ChartPng();
  ~ChartPng() override;

  QByteArray png(const GrafData& data, int width, const ChartCaption& caption) override;

  // The strip above the chart, a line or more, and the chart below it.
  static int captionHeight(int width, const ChartCaption& caption);
  static int chartHeight(int width);
  static constexpr int CaptionHeight = 24;  // one line of the strip
  static constexpr int CaptionPixels = 14;  // the strip's text

private:
  std::unique_ptr<ChartWidget> m_chart;
};
