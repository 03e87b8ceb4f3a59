/*
 * Picks one installed family for each of the two typefaces and makes fonts of it, with the point
 * size multiplied by the layout's scale.
 */
#include "ui/uifonts.h"

#include "ui/twips.h"

#include <QFontDatabase>

namespace {
QFont makeFont(const QString& family, double pointSize, bool bold) {
  QFont f(family);
  // The scale is read at each call: 8.25 points at scale 0.8 give 6.6.
  f.setPointSizeF(pointSize * layoutScale());
  f.setBold(bold);
  f.setStyleHint(QFont::SansSerif);
  return f;
}
}  // namespace

QStringList sansFamilies() {
  return {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
          QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed"),
          QStringLiteral("DejaVu Sans")};
}

QStringList arialFamilies() {
  return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

QString firstInstalled(const QStringList& families) {
  // Only real families count: an alias that the font configuration would
  // answer with some other face is not installed.
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : families)
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  // Not installed either, but it gives Qt a name to match, helped by the style hint in makeFont().
  return families.isEmpty() ? QString() : families.last();
}

QFont sansFont(double pointSize, bool bold) {
  // Looked up once, at the first call; fonts installed later are not noticed.
  static const QString family = firstInstalled(sansFamilies());
  return makeFont(family, pointSize, bold);
}

QFont arialFont(double pointSize, bool bold) {
  static const QString family = firstInstalled(arialFamilies());
  return makeFont(family, pointSize, bold);
}
