#include "ui/uifonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

TEST(UiFonts, MapToTheInstalledFacesChosenForThem) {
  const QFont arial = arialFont(26.25);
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
    ASSERT_EQ(QFontInfo(f).family(), family);
    const int width = QFontMetrics(f).horizontalAdvance(sample);
    EXPECT_GE(width, previous) << family.toStdString() << " is narrower than " << previousFamily.toStdString();
    previous = width;
    previousFamily = family;
    ++measured;
  }
  EXPECT_GE(measured, 2) << "the program's own faces are installed";
}

}  // namespace
