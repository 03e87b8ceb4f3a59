#include "graph/dailylog.h"

#include "core/clock.h"
#include "core/recordfile.h"
#include "graph/foldersync.h"
#include "graph/graphview.h"

#include <QDir>
#include <QFileInfo>

DailyLog::DailyLog(ProgramLocation location, Clock& clock, GraphView& graph)
    : m_location(std::move(location)), m_clock(clock), m_graph(graph) {}

void DailyLog::WriteLog(const std::array<float, 4>& temp) {
  // The date is read before the time: across midnight the line goes to the
  // previous day's file with the time 00:00.
  const QString dateText = m_clock.now().toString(QStringLiteral("yyMMdd"));
  const QString timeText = m_clock.now().toString(QStringLiteral("HH:mm"));
  const QString logFolder = m_location.logFolder();
  const QString startFolder = logFolder + QDir::separator();

  // Every failure below is passed over: the line of this period is lost and
  // the graph view is pointed at the file and refreshed all the same.
  if (QDir().mkdir(logFolder)) syncFolder(m_location.folder());
  const QString logFile = startFolder + dateText + QStringLiteral(".txt");
  const bool created = !QFileInfo::exists(logFile);
  RecordFile file;
  if (file.open(logFile, RecordFile::Mode::Append)) {
    file.WriteRecordLine({timeText, temp[0], temp[1], temp[2], temp[3]});
    file.close();
    if (created) syncFolder(logFolder);
  }

  m_graph.setLabel1(startFolder);
  m_graph.setLabelGrafSet3(logFile);
  m_graph.C_GrafUpisTrenutni();
}
