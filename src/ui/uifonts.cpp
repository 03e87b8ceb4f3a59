#include "ui/uifonts.h"

#include <QStringList>

namespace {
QFont makeFont(const QStringList& families, double pointSize, bool bold) {
  QFont f;
  f.setFamilies(families);
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  f.setStyleHint(QFont::SansSerif);
  return f;
}
}  // namespace

QFont sansFont(double pointSize, bool bold) {
  return makeFont({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, pointSize, bold);
}

QFont arialFont(double pointSize, bool bold) {
  return makeFont({"Arial", "Liberation Sans", "DejaVu Sans"}, pointSize, bold);
}
