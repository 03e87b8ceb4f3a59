/*
 * Formats a float as its shortest round-trip decimal text and parses that text again to get the
 * matching double.
 */
#include "web/shortnumber.h"

#include <charconv>
#include <cmath>

QByteArray shortNumberText(float value) {
  if (std::isnan(value)) return QByteArrayLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QByteArrayLiteral("+Inf") : QByteArrayLiteral("-Inf");
  char text[32];
  // to_chars writes no terminating zero, so the length has to come from end.ptr.
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return QByteArray(text, end.ptr - text);
}

double shortNumber(float value) {
  return shortNumberText(value).toDouble();
}
