#include "ui/scrollbarstyle.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyleFactory>

namespace {
// The styles draw a bar's outlines from the window colour: mid grey gives
// them the contrast of a dark line on the light groove.
const QColor Outline(0x80, 0x80, 0x80);
}  // namespace

ScrollBarStyle::ScrollBarStyle(QObject* owner)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
  setParent(owner);
}

void ScrollBarStyle::apply(QScrollBar& bar) {
  bar.setStyle(this);
  // Every role set, so that none is taken from the black parent.
  const QPalette standard = standardPalette();
  QPalette palette;
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto r = QPalette::ColorRole(role);
      palette.setBrush(group, r, standard.brush(group, r));
    }
    palette.setColor(group, QPalette::Window, Outline);
  }
  bar.setPalette(palette);
}

int ScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                const QWidget* widget) const {
  if (metric == PM_ScrollBarSliderMin) return ShortestHandle;
  return QProxyStyle::pixelMetric(metric, option, widget);
}
