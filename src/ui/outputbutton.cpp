#include "ui/outputbutton.h"

#include <QPainter>

namespace {
const QColor Light(0xFF, 0xFF, 0xFF);
const QColor Shadow(0x80, 0x80, 0x80);
const QColor DarkShadow(0x40, 0x40, 0x40);
}  // namespace

OutputButton::OutputButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  // Worked with the mouse only: no focus frame ever breaks the fill.
  setFocusPolicy(Qt::NoFocus);
}

QColor OutputButton::captionColour(bool enabled) {
  // The usual grey of a disabled caption is unreadable on the "on" green;
  // a dark grey still differs from black and reads on green and on grey.
  return enabled ? QColor(0x00, 0x00, 0x00) : QColor(0x30, 0x30, 0x30);
}

void OutputButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, palette().color(QPalette::Active, QPalette::Button));

  // Two lines of edge: raised while it can be pressed, sunken while held
  // down, flat grey while disabled.
  const bool down = isDown() || isChecked();
  QColor topLeftOuter = down ? DarkShadow : Light, bottomRightOuter = down ? Light : DarkShadow;
  QColor topLeftInner = down ? Shadow : palette().color(QPalette::Active, QPalette::Button);
  QColor bottomRightInner = down ? palette().color(QPalette::Active, QPalette::Button) : Shadow;
  if (!isEnabled()) topLeftOuter = bottomRightOuter = topLeftInner = bottomRightInner = Shadow;
  for (int i = 0; i < EdgeWidth; ++i) {
    const QRect e = r.adjusted(i, i, -i, -i);
    p.setPen(i == 0 ? topLeftOuter : topLeftInner);
    p.drawLine(e.topLeft(), e.topRight());
    p.drawLine(e.topLeft(), e.bottomLeft());
    p.setPen(i == 0 ? bottomRightOuter : bottomRightInner);
    p.drawLine(e.bottomLeft(), e.bottomRight());
    p.drawLine(e.topRight(), e.bottomRight());
  }

  const QRect inside = r.adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth);
  p.setPen(captionColour(isEnabled()));
  p.setFont(font());
  p.drawText(inside.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter | Qt::TextSingleLine, text());
}
