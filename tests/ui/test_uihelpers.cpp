/*
 * Checks the small conversions the windows are built on: lengths in twips to pixels, stored colour
 * numbers to QColor and back, and lists of font families to one installed face. The first two run
 * tables of inputs against fixed results. The font tests ask the machine's own font database, so
 * they need a running QGuiApplication and the Liberation faces installed.
 */
#include "core/colours.h"
#include "platform/bgr.h"
#include "ui/twips.h"
#include "ui/uifonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// An inch has 1440 twips, so pixels = twips * dpi / 1440, rounded to the nearest. 19515 at 96 dpi
// gives 1301; 7 twips are 0.47 pixels and give 0, while 8 are 0.53 and give 1.
TEST(Twips, TurnIntoPixelsAtTheLogicalDpi) {
  struct Case {
    const char* name;
    int twips;
    double dpi;
    int pixels;
  };
  const Case cases[] = {
      {"one pixel at 96", 15, 96, 1},     {"an inch at 96", 1440, 96, 96},   {"frame client width", 19515, 96, 1301},
      {"rounds down below half", 7, 96, 0}, {"rounds up from half", 8, 96, 1}, {"panel left", 50, 96, 3},
      {"an inch at 120", 1440, 120, 120},   {"panel width at 144", 15960, 144, 1596}, {"zero", 0, 96, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(twipsAt(c.twips, c.dpi), c.pixels);
  }
}

TEST(Bgr, StoredColoursBecomeQColours) {
  // The lowest byte of the stored number is red and the highest blue: 0xC0C0FF splits into blue
  // C0, green C0 and red FF, which is QColor(255, 192, 192).
  struct Case {
    const char* name;
    BgrColour stored;
    QColor colour;
  };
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
  // This one depends on the palette in use, so the expected colour is read at run time instead of
  // standing in the table.
  EXPECT_EQ(fromBgr(Colours::ButtonFace), QGuiApplication::palette().color(QPalette::Button));
}

TEST(UiFonts, MapToTheInstalledFacesChosenForThem) {
  const QFont arial = arialFont(26.25);
  // QFontInfo names the face really matched; QFont::family() would merely repeat the name asked
  // for.
  EXPECT_EQ(QFontInfo(arial).family(), "Liberation Sans");
  EXPECT_DOUBLE_EQ(arial.pointSizeF(), 26.25);
  EXPECT_FALSE(arial.bold());

  // The faces installed with the program give "MS Sans Serif" the narrow
  // face, never the configuration's wide guess.
  const QFont sans = sansFont(8.25, true);
  EXPECT_EQ(QFontInfo(sans).family(), "Liberation Sans Narrow");
  EXPECT_EQ(QFontInfo(sans).family(), firstInstalled(sansFamilies()));
  EXPECT_DOUBLE_EQ(sans.pointSizeF(), 8.25);
  EXPECT_TRUE(sans.bold());
}

TEST(UiFonts, OnlyInstalledFamiliesCountAndTheLastIsTheFallback) {
  const QStringList installed = QFontDatabase::families();
  // If this made-up name were installed, the results below would prove nothing.
  ASSERT_FALSE(installed.contains("No Such Face"));
  EXPECT_EQ(firstInstalled({"No Such Face", "Liberation Sans", "DejaVu Sans"}), "Liberation Sans");
  EXPECT_EQ(firstInstalled({"No Such Face", "Other Missing Face"}), "Other Missing Face");
  EXPECT_EQ(firstInstalled({}), QString());
  if (!installed.contains("MS Sans Serif", Qt::CaseInsensitive)) {
    EXPECT_NE(firstInstalled(sansFamilies()), "MS Sans Serif") << "an alias is not an installed face";
  }
}

// The stand-ins for "MS Sans Serif" after the face itself go from narrowest
// to widest, measured on a caption of the settings window.
TEST(UiFonts, StandInsForMsSansSerifGoNarrowestFirst) {
  const QString sample = QStringLiteral(" The range is from 10 to 7200 seconds. If it is zero then there is no sampling (stopped)!");
  const QStringList installed = QFontDatabase::families();
  const QStringList standIns = sansFamilies().mid(1);
  int previous = 0;
  QString previousFamily;
  int measured = 0;
  for (const QString& family : standIns) {
    if (!installed.contains(family, Qt::CaseInsensitive)) continue;
    QFont f(family);
    f.setPointSizeF(8.25);
    // When a family cannot be matched, Qt substitutes another face, and the width measured would
    // belong to that one.
    ASSERT_EQ(QFontInfo(f).family(), family);
    const int width = QFontMetrics(f).horizontalAdvance(sample);
    // Equal widths pass; just a step back to a narrower face breaks the order.
    EXPECT_GE(width, previous) << family.toStdString() << " is narrower than " << previousFamily.toStdString();
    previous = width;
    previousFamily = family;
    ++measured;
  }
  // With fewer than two faces measured, the loop would have compared nothing and passed.
  EXPECT_GE(measured, 2) << "the program's own faces are installed";
}

}  // namespace
