#pragma once

#include <QRect>

// Window positions and sizes are kept in twips (1/1440 inch), as the layout
// of every window is written; they become pixels at the screen's logical DPI,
// 15 twips a pixel at 96 DPI, times the layout's scale.
//
// The layout's scale is 1 wherever the frame fits the screen at its design
// size. On a smaller screen the program sets it below 1 before it builds its
// windows, and every window is built that much smaller, fonts included
// (see uifonts.h), so that the frame lies wholly on the screen.

// Twips to pixels at the primary screen's logical DPI (96 when there is no
// screen), times the layout's scale.
int twips(int t);

// Twips to pixels at the screen's logical DPI, at the design size whatever
// the layout's scale.
int designTwips(int t);

// The same at a given logical DPI, for layouts that must not depend on the screen.
int twipsAt(int t, double dpi);

// A rectangle given in twips as left, top, width and height.
QRect twipsRect(int left, int top, int width, int height);

double layoutScale();

// Sets the layout's scale for the windows built from now on, and gives the
// previous one back when it ends; the program holds one for its whole run.
class LayoutScale {
public:
  explicit LayoutScale(double scale);
  ~LayoutScale();
  LayoutScale(const LayoutScale&) = delete;
  LayoutScale& operator=(const LayoutScale&) = delete;

private:
  double m_previous;
};
