#pragma once

#include <QLocale>
#include <QString>

// A single as a record file item: decimal with a point whatever the locale,
// at most 7 significant digits, no trailing zeros, no point for a whole
// value (23.5, 21.37, -4, 0). A value below 1 has a 0 before the point
// (0.5). Values of 10^7 and above, or below 10^-4, take an exponent of at
// least two digits: "1E+10", "1.234568E+07", "1E-05"; readNumberRule reads
// them back. A value that is not finite gives an empty text.
QString singleRecordText(float value);

// A single as a big readout shows it: at most 7 significant digits, no
// trailing zeros, no thousands separators, a 0 before the separator below 1,
// a minus sign '-' for negatives, the decimal separator of the given locale,
// and the same exponent form as singleRecordText.
QString readoutText(float value, const QLocale& locale = QLocale());
