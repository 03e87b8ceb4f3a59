/*
 * Checks that twipsAt turns twips into whole pixels as twips * dpi / 1440, rounded to the nearest:
 * 50 at 96 dpi is 3.33, so 3, and 8 is 0.53, so 1.
 */
#include "ui/twips.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
