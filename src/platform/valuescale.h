#pragma once

// The value axis of a chart: a range that holds the values with a little
// room above and below (a line on the axis itself would hide under it), cut
// at whole steps of 1, 2 or 5 times a power of ten, so that both ends carry
// a label: the step is the smallest such that the values take at most
// MaxSteps of them. For values from -3 to 78 the axis runs from -10 to 90
// with a label every 10.
struct ValueScale {
  static constexpr int MaxSteps = 10;

  double lower = 0;
  double upper = 1;
  double step = 0.1;

  // The scale for values from low to high; low > high means no values.
  static ValueScale of(double low, double high);

  // The smallest of 1, 2 and 5 times a power of ten that is at least least (> 0).
  static double roundStep(double least);
};
