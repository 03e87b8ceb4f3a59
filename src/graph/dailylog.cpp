#include "graph/dailylog.h"

#include "core/clock.h"
#include "core/recordfileappender.h"
#include "graph/foldersync.h"
#include "durable/nativepath.h"

#include <QDir>
#include <QFileInfo>

DailyLog::DailyLog(ProgramLocation location, Clock& clock, QObject* parent)
    : QObject(parent), m_location(std::move(location)), m_clock(clock) {}

void DailyLog::WriteLog(const std::array<float, 4>& temp) {
  // The date is read before the time: across midnight the line goes to the
  // previous day's file with the time 00:00.
  const QString dateText = m_clock.now().toString(QStringLiteral("yyMMdd"));
  const QString timeText = m_clock.now().toString(QStringLiteral("HH:mm"));
  const QString logFolder = m_location.logFolder();
  const QString startFolder = logFolder + QDir::separator();

  // Every failure below is passed over: the line of this period is lost and
  // the report follows all the same.
  if (QDir().mkdir(logFolder)) syncFolder(m_location.folder());
  const QString logFile = startFolder + dateText + QStringLiteral(".txt");
  const bool created = !QFileInfo::exists(logFile);
  const std::filesystem::path nativeFile = nativePath(logFile);
  const QList<RecordItem> items{timeText, temp[0], temp[1], temp[2], temp[3]};
  LogWrite write{startFolder, logFile, false, recordLineBytes(items), identityOf(nativeFile), std::nullopt};
  RecordFileAppender file;
  if (file.open(logFile)) {
    write.lineWritten = file.WriteRecordLine(items);
    file.close();
    if (created) syncFolder(logFolder);
  }
  write.after = identityOf(nativeFile);

  emit logWritten(write);
}
