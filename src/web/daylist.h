#pragma once

#include <QByteArray>
#include <QStringList>

// /days/: a plain HTML list of the day files, newest first, each a link to
// its download. The links carry the token when the list was asked for with
// one in its query.
class DayList {
public:
  static QByteArray html(const QStringList& days, const QByteArray& tokenQuery);
};
