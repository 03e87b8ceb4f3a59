#pragma once

#include <QFont>

// The windows' two typefaces mapped to fonts installed here: "MS Sans Serif"
// falls back to Liberation Sans, then DejaVu Sans; Arial to Liberation Sans
// (same widths), then DejaVu Sans. Sizes are in points as the layouts give them.
QFont sansFont(double pointSize, bool bold = false);
QFont arialFont(double pointSize, bool bold = false);
