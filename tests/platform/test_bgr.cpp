/*
 * Checks that a stored colour number and a QColor convert into each other both ways, with red in
 * the number's lowest byte.
 */
#include "platform/bgr.h"

#include "core/colours.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(Bgr, StoredColoursBecomeQColours) {
  struct Case {
    const char* name;
    BgrColour stored;
    QColor colour;
  };
  // 0xC0C0FF holds 0xFF in its low byte, so red is 255, and green and blue are 0xC0, 192.
  const Case cases[] = {
      {"red", 0x0000FF, QColor(255, 0, 0)},          {"cyan", 0xFFFF00, QColor(0, 255, 255)},
      {"yellow", 0x00FFFF, QColor(255, 255, 0)},     {"green", 0x00FF00, QColor(0, 255, 0)},
      {"done", 0xC0C0FF, QColor(255, 192, 192)},     {"light red", 0x8080FF, QColor(255, 128, 128)},
      {"output on", 0x00C000, QColor(0, 192, 0)},    {"pink", 0xFFC0FF, QColor(255, 192, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fromBgr(c.stored), c.colour);
    EXPECT_EQ(toBgr(c.colour), c.stored);
  }
  EXPECT_EQ(fromBgr(Colours::ButtonFace), QGuiApplication::palette().color(QPalette::Button));
}

}  // namespace
