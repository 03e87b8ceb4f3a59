/*
 * Builds log text for tests: a minute gives a time and four values, and these are joined into
 * lines ending in CR LF.
 */
#include "daylines.h"

#include <cmath>

QByteArray minuteText(int minute) {
  // Minute 1445 gives hour 24, wrapped to 0, and minute 5: "00:05".
  return QByteArray::number(minute / 60 % 24).rightJustified(2, '0') + ':' +
         QByteArray::number(minute % 60).rightJustified(2, '0');
}

QByteArray logLine(const QByteArray& time, const LineValues& values) {
  QByteArray line = '"' + time + '"';
  for (const double v : values) {
    // Default formatting would turn 1234567 into 1.23457e+06; the bound keeps the cast to qint64
    // in range.
    const bool whole = v == std::trunc(v) && std::abs(v) < 1e15;
    line += ',' + (whole ? QByteArray::number(qint64(v)) : QByteArray::number(v));
  }
  return line + "\r\n";
}

LineValues countingValues(int minute) { return {double(minute), minute + 0.5, 0, double(-minute)}; }

QByteArray logLine(int minute) { return logLine(minuteText(minute), countingValues(minute)); }

QByteArray logLines(int count, int firstMinute, const std::function<LineValues(int)>& values) {
  QByteArray bytes;
  bytes.reserve(qsizetype(count) * 32);
  for (int minute = firstMinute; minute < firstMinute + count; ++minute)
    bytes += logLine(minuteText(minute), values(minute));
  return bytes;
}
