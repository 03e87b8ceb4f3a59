#pragma once

#include <QRect>

// Window positions and sizes are kept in twips (1/1440 inch), as the layout
// of every window is written; they become pixels at the screen's logical DPI,
// 15 twips a pixel at 96 DPI.

// Twips to pixels at the primary screen's logical DPI (96 when there is no screen).
int twips(int t);

// The same at a given logical DPI, for layouts that must not depend on the screen.
int twipsAt(int t, double dpi);

// A rectangle given in twips as left, top, width and height.
QRect twipsRect(int left, int top, int width, int height);
