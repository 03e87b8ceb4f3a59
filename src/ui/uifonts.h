#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The windows' two typefaces mapped explicitly to installed fonts, instead of
// leaving the choice to the font configuration's first guess (which gives a
// much wider face for "MS Sans Serif" and cuts captions off). Sizes are in
// points as the layouts give them; the fonts are made at that size times the
// layout's scale (twips.h), as the controls that show them are.
//
// Arial: Arial itself, else Liberation Sans, whose letters have Arial's widths.
// "MS Sans Serif": the face itself where installed; it has no metric twin, and
// it is narrower than Arial, so the narrowest installed sans stands in for it.
QFont sansFont(double pointSize, bool bold = false);
QFont arialFont(double pointSize, bool bold = false);

// The families tried for each typeface, in order of preference; the first
// installed one is used. The stand-ins for "MS Sans Serif" are ordered
// narrowest first.
QStringList sansFamilies();
QStringList arialFamilies();

// The first of the families that is installed; the last one when none is.
QString firstInstalled(const QStringList& families);
