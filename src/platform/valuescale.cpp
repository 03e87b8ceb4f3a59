#include "platform/valuescale.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr double Room = 0.05;  // of the values' span, above and below
// Quotients this close to a whole number count as whole: 82/4.1 is not 21.
constexpr double Rounding = 1e-9;
}  // namespace

double ValueScale::roundStep(double least) {
  double power = std::pow(10.0, std::floor(std::log10(least)));
  while (true) {
    for (double factor : {1.0, 2.0, 5.0}) {
      if (factor * power >= least * (1 - Rounding)) return factor * power;
    }
    power *= 10;
  }
}

ValueScale ValueScale::of(double low, double high) {
  if (!(low <= high)) return ValueScale{};
  if (low == high) {
    low -= 1;
    high += 1;
  }
  const double room = (high - low) * Room;
  low -= room;
  high += room;
  const double step = roundStep((high - low) / MaxSteps);
  return ValueScale{std::floor(low / step + Rounding) * step,
                    std::ceil(high / step - Rounding) * step, step};
}
