#include "ui/captionframe.h"

#include "platform/bgr.h"

#include <QEvent>
#include <QPainter>

CaptionFrame::CaptionFrame(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title) {
  setAutoFillBackground(true);
}

void CaptionFrame::setTitle(const QString& title) {
  m_title = title;
  update();
}

void CaptionFrame::setColours(BgrColour text, BgrColour background) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, fromBgr(text));
  p.setColor(QPalette::Window, fromBgr(background));
  // A disabled frame greys its caption a third of the way to the background,
  // as far as it stays legible (contrast above 4.5) on the windows' colours.
  const QColor ink = fromBgr(text), ground = fromBgr(background);
  p.setColor(QPalette::Disabled, QPalette::WindowText,
             QColor((2 * ink.red() + ground.red()) / 3, (2 * ink.green() + ground.green()) / 3,
                    (2 * ink.blue() + ground.blue()) / 3));
  setPalette(p);
}

QRect CaptionFrame::titleRect() const {
  constexpr int TextLeft = 7;
  const QFontMetrics fm(font());
  return QRect(TextLeft, 0, fm.horizontalAdvance(m_title) + 2, fm.height());
}

void CaptionFrame::changeEvent(QEvent* event) {
  // A disabled frame shows its caption greyed, as its controls are.
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

void CaptionFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics fm(font());
  const int top = fm.height() / 2;
  const QRect box = rect().adjusted(0, top, -1, -1);

  // Etched border: a dark line with a light one beside it.
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.setPen(Qt::white);
  painter.drawRect(box.adjusted(1, 1, 0, 0));

  if (m_title.isEmpty()) return;
  const QRect textRect = titleRect();
  painter.fillRect(textRect, palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));  // greyed while disabled
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_title);
}
