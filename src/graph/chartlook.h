#pragma once

#include "core/colours.h"

#include <QString>
#include <array>

// How a chart of the log is drawn: the graph window's chart on its black
// window, or the print view's chart on a white page. Colours 0xBBGGRR.
struct ChartLook {
  BgrColour background;
  BgrColour text;      // axis labels and the axis title
  BgrColour axisLine;
  BgrColour grid;
  std::array<BgrColour, 4> series;  // V01..V04
  int lineWidth;                    // pixels; the page's lines are twice the screen's
  bool smoothLines;                 // antialiased; a page is drawn as vectors and needs none

  static QString axisTitle() { return QStringLiteral("Upisati dijagram:"); }

  // The series colours on screen are those of the panel's readouts.
  static constexpr ChartLook screen() {
    return {Colours::Black, Colours::White, Colours::White, 0x404040,
            {0x0000FF, 0xFFFF00, 0x00FFFF, 0x00FF00}, 1, true};
  }
  static constexpr ChartLook print() {
    return {Colours::White, Colours::Black, 0x808080, 0xE0E0E0,
            {0x0000FF, 0xFF0000, 0x00FFFF, 0x00C000}, 2, false};
  }
  // The screen's look in an image for a browser, so the series have the
  // colours of the readouts beside it, with lines one pixel wide and not
  // antialiased: a wider or smoothed line is filled as an outline whose
  // every fold back across a row costs the rasteriser, so a day that swings
  // every period takes a quarter of a second on the program's one event
  // loop; a thin line is drawn straight.
  static constexpr ChartLook image() {
    ChartLook look = screen();
    look.smoothLines = false;
    return look;
  }
};
