#pragma once

#include <QByteArrayView>
#include <algorithm>

// A number as a request or a day file's name spells it: one or more ASCII
// digits and nothing else (no sign, no blank).
inline bool isDigits(QByteArrayView text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
