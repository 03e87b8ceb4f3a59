#pragma once

#include "core/programlocation.h"
#include "durable/fileinfolder.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>

class Clock;

// What one WriteLog did, for the graph view and anyone else who follows the
// log.
struct LogWrite {
  QString startFolder;  // LogFolder and the separator: where the open dialog starts
  QString logFile;      // the day's file, whether the line got into it or not
  bool lineWritten = false;  // false: the line of this period is lost
  // For whoever holds the file's rows: the bytes of the line, and the
  // file's identity just before and just after the append (nothing where
  // there was no regular file).
  QByteArray line;
  std::optional<FileIdentity> before;
  std::optional<FileIdentity> after;
};

// The daily log: after every V04 reply, one line of the time and the four
// latest values is appended to the day's file <folder>/<name>Log/yymmdd.txt.
// Each call reports the file it wrote to; whoever shows the log points the
// graph view at that file and refreshes it.
//
// Nothing here reports an error to the operator: a line that cannot be
// written is lost and the next period simply tries again. The report comes
// in any case.
class DailyLog : public QObject {
  Q_OBJECT
public:
  DailyLog(ProgramLocation location, Clock& clock, QObject* parent = nullptr);

  // temp holds Temp(1)..Temp(4) as they stand. The first line lost after
  // lines written, and the first line written again after lost ones, are
  // told on the journal (Qt's messages); the lines between are not.
  void WriteLog(const std::array<float, 4>& temp);

  // LogFolder and the separator, and the file of the day in it.
  QString startFolder() const;
  QString dayFile(const QDate& day) const;

signals:
  // After every WriteLog, once the line is in the file or lost.
  void logWritten(const LogWrite& write);

private:
  ProgramLocation m_location;
  Clock& m_clock;
  int m_linesLost = 0;  // since the last line written
};
