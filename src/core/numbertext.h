#pragma once

#include <QLocale>
#include <QString>

// A single as a record file item: decimal with a point whatever the locale,
// at most 7 significant digits, no trailing zeros, no point for a whole
// value (23.5, 21.37, -4, 0).
QString singleRecordText(float value);

// A single as a big readout shows it: at most 7 significant digits, no
// trailing zeros, no thousands separators, a 0 before the separator below 1,
// and the decimal separator of the given locale.
QString readoutText(float value, const QLocale& locale = QLocale());
