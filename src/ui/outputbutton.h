#pragma once

#include <QColor>
#include <QPushButton>

// An output switch cmdOut1..8: a flat fill of exactly the colour that shows
// the output's state (the palette's Button colour, set by the panel window),
// inside a thin edge, with its caption in a dark colour that reads on both
// state colours, enabled or disabled. A disabled switch keeps its fill and
// shows a flat edge instead of a raised one.
class OutputButton : public QPushButton {
  Q_OBJECT

public:
  explicit OutputButton(const QString& caption, QWidget* parent = nullptr);

  static QColor captionColour(bool enabled);
  // Width of the edge around the fill, in pixels.
  static constexpr int EdgeWidth = 2;

protected:
  void paintEvent(QPaintEvent* event) override;
};
