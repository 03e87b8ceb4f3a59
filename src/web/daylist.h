#pragma once

#include "web/dayfiles.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// /days/: an HTML list of the day files, newest first: each day's date, its
// size, and links to its chart and to the file itself. The links carry the
// token query given (the list asked for with the token in its query).
// A page is made once per listing of the folder that differs from the one
// before, and kept as bytes: a folder of years of days costs the making of
// its page (some milliseconds) once, not once per request.
class DayList {
public:
  // The page of these days with links carrying `tokenQuery` ("?token=..."
  // or empty).
  QByteArray html(const QList<DayFiles::Day>& days, const QByteArray& tokenQuery);
  int pagesMade() const { return m_made; }

  // 241 kB, 1.2 MB, 512 B.
  static QByteArray sizeOf(qint64 bytes);

private:
  static QByteArray make(const QList<DayFiles::Day>& days, const QByteArray& tokenQuery);

  QList<DayFiles::Day> m_days;          // the listing the pages were made of
  QHash<QByteArray, QByteArray> m_pages;  // by token query
  int m_made = 0;
};
