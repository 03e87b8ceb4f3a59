/*
 * Turns twips into pixels using the primary screen's DPI and one global scale, which a LayoutScale
 * object sets and later restores.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr double DefaultDpi = 96.0;

double g_layoutScale = 1.0;

double screenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : DefaultDpi;
}
}  // namespace

// Rounds to the nearest pixel: 100 twips at 96 DPI are 6.67, so 7.
int twipsAt(int t, double dpi) { return int(std::lround(t * dpi / TwipsPerInch)); }

int twips(int t) { return twipsAt(t, screenDpi() * g_layoutScale); }

int designTwips(int t) { return twipsAt(t, screenDpi()); }

QRect twipsRect(int left, int top, int width, int height) {
  return QRect(twips(left), twips(top), twips(width), twips(height));
}

double layoutScale() { return g_layoutScale; }

// The old scale is saved before the new one is set, so nested objects must end in reverse order.
LayoutScale::LayoutScale(double scale) : m_previous(g_layoutScale) { g_layoutScale = scale; }

LayoutScale::~LayoutScale() { g_layoutScale = m_previous; }
