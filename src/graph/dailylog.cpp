#include "graph/dailylog.h"

#include "core/clock.h"
#include "core/recordfileappender.h"
#include "graph/foldersync.h"
#include "durable/nativepath.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <utility>

DailyLog::DailyLog(ProgramLocation location, Clock& clock, QObject* parent)
    : QObject(parent), m_location(std::move(location)), m_clock(clock) {}

void DailyLog::WriteLog(const std::array<float, 4>& temp) {
  // The date is read before the time: across midnight the line goes to the
  // previous day's file with the time 00:00.
  const QDate date = m_clock.now().date();
  const QString timeText = m_clock.now().toString(QStringLiteral("HH:mm"));
  const QString logFolder = m_location.logFolder();
  const QString startFolder = this->startFolder();

  // Every failure below is passed over: the line of this period is lost and
  // the report follows all the same.
  if (QDir().mkdir(logFolder)) syncFolder(m_location.folder());
  const QString logFile = dayFile(date);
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

  if (!write.lineWritten && m_linesLost++ == 0)
    qWarning().noquote() << QStringLiteral("Log line of %1 could not be written to %2; lost until a line gets in")
                                .arg(timeText, logFile);
  if (write.lineWritten && m_linesLost > 0)
    qInfo().noquote() << QStringLiteral("Log written again to %1; lines lost before it: %2")
                             .arg(logFile)
                             .arg(std::exchange(m_linesLost, 0));
  emit logWritten(write);
}

QString DailyLog::startFolder() const { return m_location.logFolder() + QDir::separator(); }

QString DailyLog::dayFile(const QDate& day) const {
  return startFolder() + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".txt");
}
