#pragma once

#include "ui/twips.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Room that a window manager takes around a window for its title bar and
// borders, as most draw them; the frame's fit leaves it free.
inline constexpr QMargins DecorationAllowance{4, 30, 4, 4};

// The scale at which a frame of the given design size, with the decoration
// allowance around it, fits the available area: 1 wherever it fits as
// designed, so that on such a screen nothing changes.
double fittingScale(const QSize& design, const QRect& available);

// Where a top-level window of the given outer size stands on the available
// area: centred, and never beyond the area's top-left edge, so that a window
// larger than the area keeps its caption and menus on the screen.
QPoint placeInside(const QSize& frame, const QRect& available);

// The program's fit to its screen: the area its windows are placed on, and
// the layout's scale at which the frame fits that area. The program holds one
// for its whole run, made before any window; when it ends, the previous area
// and scale come back.
class ScreenFit {
public:
  ScreenFit(const QRect& area, const QSize& frameDesign);
  ~ScreenFit();
  ScreenFit(const ScreenFit&) = delete;
  ScreenFit& operator=(const ScreenFit&) = delete;

  // The area that windows are placed on; empty while no fit is held.
  static QRect area();

  // The scale at which a top-level window of the given design size fits the
  // area; 1 while no fit is held. The frame's panel and graph windows take the
  // frame's scale; each other top-level window is built at its own.
  static double scaleFor(const QSize& design);

private:
  QRect m_previousArea;
  LayoutScale m_scale;
};

// Moves a top-level window to its place on the area of the screen fit held,
// else on its screen's available area; windows call it when they are first
// shown.
void placeOnScreen(QWidget* window);

// Makes a top-level window transient for its owner: the window system keeps
// it above the owner. The window stays without a parent widget, so disabling
// the owner leaves it usable.
void setTransientOwner(QWidget* window, QWidget* owner);
