#pragma once

#include "web/dayfiles.h"

#include <QByteArray>
#include <QList>

// /days/: an HTML list of the day files, newest first: each day's date, its
// size, and links to its chart and to the file itself. The links carry the
// token when the list was asked for with one in its query.
class DayList {
public:
  static QByteArray html(const QList<DayFiles::Day>& days, const QByteArray& tokenQuery);
  // 241 kB, 1.2 MB, 512 B.
  static QByteArray sizeOf(qint64 bytes);
};
