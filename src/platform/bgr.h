#pragma once

#include "core/colours.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

// A stored 0xBBGGRR colour as a QColor, byte for byte.
inline QColor rgbOf(BgrColour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// A stored colour as a window shows it: ButtonFace is the palette's button colour.
inline QColor fromBgr(BgrColour c) {
  if (c == Colours::ButtonFace) return QGuiApplication::palette().color(QPalette::Button);
  return rgbOf(c);
}

// A QColor as 0xBBGGRR, so widget tests compare colours with the stored numbers.
inline BgrColour toBgr(const QColor& c) {
  return BgrColour(c.red()) | (BgrColour(c.green()) << 8) | (BgrColour(c.blue()) << 16);
}
