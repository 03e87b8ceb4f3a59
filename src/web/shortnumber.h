#pragma once

#include <QByteArray>

// A single as the double with the shortest decimal text that reads back as
// the same single (21.7f gives 21.7, not 21.700000762939453), so JSON and
// metrics show the value the panel sent.
double shortNumber(float value);
// That text; "NaN", "+Inf" and "-Inf" for the values that have no digits.
QByteArray shortNumberText(float value);
