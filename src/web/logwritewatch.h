#pragma once

#include <QString>

// Tells whether the daily log wrote its line, from the day file itself: the
// log reports no failure, but the program is the only writer of the file,
// so the line was written exactly when the file grew.
class LogWriteWatch {
public:
  // Takes the file's size now as the start for the next look.
  void baseline(const QString& path);
  // Whether the file grew since the last look at it. A file not looked at
  // before (the first line of a new day) counts from empty.
  bool grew(const QString& path);

private:
  QString m_path;
  qint64 m_size = 0;
};
