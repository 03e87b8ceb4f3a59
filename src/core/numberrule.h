#pragma once

#include <QStringView>
#include <optional>

// Reads the leading number of a text the way the panel's replies and the
// record files are read: blanks, tabs and line feeds are ignored wherever
// they stand; an optional sign, digits with at most one point (always a
// point, whatever the locale), an optional exponent (E or D, optional sign,
// digits); or a radix prefix &H (hexadecimal) or &O (octal). Reading stops at
// the first character that does not fit; a text without digits gives 0.
// Returns nothing when the number does not fit a double (such as 1E999); a
// number too small for a double (1E-999) gives 0.
// A radix prefix stands only at the start, before any sign, and its digits
// are taken as a non-negative whole number: "&HFFFF" is 65535, "-&H10" is 0.
// Written by hand because QString::toDouble accepts "nan", "inf" and other
// forms this rule does not.
std::optional<double> readNumberRule(QStringView text);
