#include "ui/windowplacement.h"

#include "ui/twips.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QSize Frame(1301, 732);  // the frame's design size: its client area under a menu bar

// The scale that fits the frame with a window manager's border: 1 wherever it
// fits as designed, else the smaller of the two ratios.
TEST(WindowPlacement, FittingScale) {
  const struct {
    const char* name;
    QRect available;
    double scale;
  } cases[] = {
      {"largeScreen", QRect(0, 0, 1920, 1080), 1.0},
      {"justWideAndHighEnough", QRect(0, 0, 1309, 766), 1.0},
      {"1400x900", QRect(0, 0, 1400, 900), 1.0},
      {"1024x768: the width decides", QRect(0, 0, 1024, 768), 1016.0 / 1301},
      {"1280x720: the height decides", QRect(0, 0, 1280, 720), 686.0 / 732},
      {"1366x768 under a task bar", QRect(0, 0, 1366, 728), 694.0 / 732},
      {"second screen to the right", QRect(1920, 0, 1024, 768), 1016.0 / 1301},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(fittingScale(Frame, c.available), c.scale);
  }
}

// Centred where the window fits; at the area's top-left edge where it does
// not, so that its caption and menus stay on the screen.
TEST(WindowPlacement, PlaceInside) {
  const struct {
    const char* name;
    QSize frame;
    QRect available;
    QPoint topLeft;
  } cases[] = {
      {"centred", QSize(1301, 732), QRect(0, 0, 1401, 900), QPoint(50, 84)},
      {"centredUnderATaskBarAtTheTop", QSize(400, 300), QRect(0, 40, 1000, 700), QPoint(300, 240)},
      {"centredOnASecondScreen", QSize(400, 300), QRect(1920, 0, 1000, 700), QPoint(2220, 200)},
      {"tooWideStandsAtTheLeftEdge", QSize(1301, 732), QRect(0, 0, 1024, 768), QPoint(0, 18)},
      {"tooHighStandsAtTheTopEdge", QSize(800, 800), QRect(0, 30, 1280, 690), QPoint(240, 30)},
      {"fitsExactly", QSize(1024, 768), QRect(0, 0, 1024, 768), QPoint(0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placeInside(c.frame, c.available), c.topLeft);
  }
}

// While a fit is held, windows are built at its scale and stand on its area;
// after it, both are as before.
TEST(WindowPlacement, ScreenFitHoldsTheScaleAndTheAreaForItsRun) {
  ASSERT_DOUBLE_EQ(layoutScale(), 1.0);
  const QRect area(100, 50, 500, 1000);
  {
    const ScreenFit fit(area, QSize(984, 300));  // (500 - 8) / 984: half size
    EXPECT_DOUBLE_EQ(layoutScale(), 0.5);
    EXPECT_EQ(ScreenFit::area(), area);
    EXPECT_EQ(twips(1500), 50);
    QWidget window;
    window.resize(600, 400);
    placeOnScreen(&window);
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(100, 350));
  }
  EXPECT_DOUBLE_EQ(layoutScale(), 1.0);
  EXPECT_EQ(ScreenFit::area(), QRect());
  EXPECT_EQ(twips(1500), 100);
}

}  // namespace
