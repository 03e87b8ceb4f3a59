#pragma once

#include "testsupport/files.h"

#include <QByteArray>

// Log file contents for the graph tests.

// A record line as the daily log writes it: "hh:mm",v1,v2,v3,v4 CR LF, the
// time of line i counting minutes from 00:00 and the values from i.
inline QByteArray logLine(int i) {
  const QByteArray time = QByteArray::number(i / 60 % 24).rightJustified(2, '0') + ':' +
                          QByteArray::number(i % 60).rightJustified(2, '0');
  return '"' + time + "\"," + QByteArray::number(i) + ',' + QByteArray::number(i + 0.5) + ",0," +
         QByteArray::number(-i) + "\r\n";
}

inline QByteArray logLines(int count, int first = 0) {
  QByteArray bytes;
  for (int i = first; i < first + count; ++i) bytes += logLine(i);
  return bytes;
}
