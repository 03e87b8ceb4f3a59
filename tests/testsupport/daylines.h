#pragma once

#include <QByteArray>
#include <array>
#include <functional>
#include <limits>

// Day files for the tests, line by line as the daily log writes them:
// "hh:mm",v1,v2,v3,v4 CR LF.

using LineValues = std::array<double, 4>;

// An empty value cell as the rows hold it.
inline const float Gap = std::numeric_limits<float>::quiet_NaN();

// The time text "hh:mm" of a minute counted from 00:00, round the clock.
QByteArray minuteText(int minute);

// A line of the time text and the four values: whole numbers in full, others
// with six significant digits at the most.
QByteArray logLine(const QByteArray& time, const LineValues& values);

// The values of the line of minute m: m, m + 0.5, 0, -m.
LineValues countingValues(int minute);

// The line of a minute with its counting values.
QByteArray logLine(int minute);

// `count` lines one minute apart from `firstMinute`, each with the values
// values(minute) of its minute (counted on past midnight).
QByteArray logLines(int count, int firstMinute = 0,
                    const std::function<LineValues(int)>& values = countingValues);
