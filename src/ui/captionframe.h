#pragma once

#include "core/colours.h"

#include <QWidget>

// A frame with its caption set into the top edge, as the windows group their
// controls. Children are placed by hand relative to the frame's top-left
// corner. Caption text and background take stored 0xBBGGRR colours.
class CaptionFrame : public QWidget {
  Q_OBJECT

public:
  explicit CaptionFrame(const QString& title, QWidget* parent = nullptr);

  QString title() const { return m_title; }
  void setTitle(const QString& title);
  void setColours(BgrColour text, BgrColour background);
  // Where the caption is drawn, in the frame's own coordinates.
  QRect titleRect() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  QString m_title;
};
