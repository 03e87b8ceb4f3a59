/*
 * Works out the scale at which a window fits the screen and the point where it stands. A ScreenFit
 * object keeps the area in a global that placeOnScreen() and scaleFor() read; while that area is
 * empty, they fall back to the window's screen and to a scale of 1.
 */
#include "ui/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

double fittingScale(const QSize& design, const QRect& available) {
  // An area of 800 by 600 leaves 792 by 566. A design of 1000 by 700 then gives 0.792 across and
  // 0.809 down, and the smaller one is used.
  const QSize room = available.marginsRemoved(DecorationAllowance).size();
  if (design.isEmpty() || room.isEmpty()) return 1.0;
  const double across = double(room.width()) / design.width();
  const double down = double(room.height()) / design.height();
  return std::min({1.0, across, down});
}

// QRect's right() and bottom() are the last pixels inside, hence the + 1 when finding the furthest
// place that fits.
QPoint placeInside(const QSize& frame, const QRect& available) {
  QRect placed(QPoint(0, 0), frame);
  placed.moveCenter(available.center());
  // Within the area where it fits; at the area's top-left edge where it does not.
  const int x = std::max(available.left(), std::min(placed.left(), available.right() + 1 - frame.width()));
  const int y = std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - frame.height()));
  return QPoint(x, y);
}

namespace {
QRect g_screenArea;
}  // namespace

// Building m_scale already puts the new layout scale in force.
ScreenFit::ScreenFit(const QRect& area, const QSize& frameDesign)
    : m_previousArea(g_screenArea), m_scale(fittingScale(frameDesign, area)) {
  g_screenArea = area;
}

ScreenFit::~ScreenFit() { g_screenArea = m_previousArea; }

QRect ScreenFit::area() { return g_screenArea; }

double ScreenFit::scaleFor(const QSize& design) {
  return g_screenArea.isEmpty() ? 1.0 : fittingScale(design, g_screenArea);
}

void placeOnScreen(QWidget* window) {
  QRect area = g_screenArea;
  if (area.isEmpty()) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;  // no screen to place on: the window system places it
    area = screen->availableGeometry();
  }
  window->move(placeInside(window->frameGeometry().size(), area));
}

void setTransientOwner(QWidget* window, QWidget* owner) {
  // Both need their window-system windows for the link between them.
  window->winId();
  // Without these calls windowHandle() could be null below.
  owner->winId();
  window->windowHandle()->setTransientParent(owner->windowHandle());
}
