#include "core/numbertext.h"

#include <charconv>
#include <cmath>

namespace {

// The general form with a point, computed without the C library's locale,
// which QCoreApplication takes from the environment.
QString generalText(float value) {
  if (!std::isfinite(value)) return {};
  if (value == 0.0f) return QStringLiteral("0");  // also for -0, which would show "-0"
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, double(value),
                                    std::chars_format::general, 7);
  QString text = QString::fromLatin1(buffer, result.ptr - buffer);
  text.replace(u'e', u'E');
  return text;
}

}  // namespace

QString singleRecordText(float value) {
  return generalText(value);
}

QString readoutText(float value, const QLocale& locale) {
  QString text = generalText(value);
  text.replace(u'.', locale.decimalPoint());
  return text;
}
