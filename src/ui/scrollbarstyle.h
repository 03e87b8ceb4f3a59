#pragma once

#include <QProxyStyle>

class QScrollBar;

// The look of scroll bars on a black window. A bar would take the window's
// black as its own colours, and its arrows and handle would hardly show; it
// gets the system's light colours instead, with dark outlines. Its handle may
// be short, so that in a bar of a few pixels it still shows where it stands
// rather than filling the whole groove.
class ScrollBarStyle : public QProxyStyle {
  Q_OBJECT

public:
  static constexpr int ShortestHandle = 8;  // pixels

  explicit ScrollBarStyle(QObject* owner);

  void apply(QScrollBar& bar);

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
};
