#include "graph/graphview.h"

#include "core/dialogs.h"
#include "core/timer.h"
#include "graph/chart.h"
#include "graph/dailylog.h"
#include "graph/grafreaderror.h"
#include "graph/timestretches.h"

#include <algorithm>
#include <new>

namespace {
const QString OpenTitle = QStringLiteral("Open");
const QString OpenFilter = QStringLiteral("txt Files (*.txt)|*.txt");
const QString PrintFilePrefix = QStringLiteral(" File:");

const QString TooBig = QStringLiteral("too big for the memory left");
}  // namespace

GraphView::GraphView(Chart& screen, Chart& print, Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      m_screen(screen),
      m_print(print),
      m_dialogs(dialogs),
      m_colCount(m_labelGrafSet2.toShort()) {}

void GraphView::setLabel1(const QString& folder) {
  m_label1 = folder;
  emit fileLabelsChanged(m_label1, m_labelGrafSet3);
}

void GraphView::setLabelGrafSet3(const QString& path) {
  m_labelGrafSet3 = path;
  emit fileLabelsChanged(m_label1, m_labelGrafSet3);
}

void GraphView::followDay(const QString& startFolder, const QString& logFile) {
  setLabel1(startFolder);
  setLabelGrafSet3(logFile);
  C_GrafUpisTrenutni();
}

void GraphView::followLog(const LogWrite& write) {
  m_held.appended(write);
  followDay(write.startFolder, write.logFile);
}

GrafData GraphView::readShown() {
  m_grafData = m_held.GetGraf1(m_labelGrafSet3, m_colCount);
  return m_grafData;
}

void GraphView::showLoaded(const GrafData& data) {
  m_screen.setData(data);
  m_grafRows = m_screen.rowCount();
  followRows();
  m_print.setData(data);
  m_print.setRowCount(m_screen.rowCount());
  m_loadedFile = m_labelGrafSet3;
  emit printFileLabelChanged(PrintFilePrefix + m_labelGrafSet3);
}

void GraphView::LoadGraf() { showLoaded(readShown()); }

void GraphView::setRefreshTimer(Timer& timer) {
  m_refreshTimer = &timer;
  connect(&timer, &Timer::timeout, this, [this] {
    if (!m_refreshAsked) return;
    m_refreshAsked = false;
    refreshNow();
  });
}

void GraphView::C_GrafUpisTrenutni() {
  if (m_refreshTimer && m_refreshTimer->isActive()) {
    m_refreshAsked = true;
    return;
  }
  refreshNow();
}

// Runs after every log line, inside the serial receive event: a file that
// cannot be read now is read again after the next line, and no message box
// may interrupt an unattended program; the strip tells.
void GraphView::refreshNow() {
  try {
    LoadGraf();
  } catch (const GrafReadError& failure) {
    refreshFailed(QString::fromUtf8(failure.what()));
  } catch (const std::bad_alloc&) {
    refreshFailed(TooBig);
  }
  if (m_refreshTimer) m_refreshTimer->start();
}

void GraphView::refreshFailed(const QString& problem) {
  emit fileUnreadable(m_labelGrafSet3, problem);
  if (m_loadedFile != m_labelGrafSet3) showEmpty();
}

void GraphView::showEmpty() {
  m_grafData = GrafData();
  try {
    showLoaded(m_grafData);
  } catch (const std::bad_alloc&) {
    // An empty matrix takes next to nothing: the charts keep what they had
    // and the strip has told why.
  }
}

void GraphView::C_GrafUpias() {
  const QString fileName = m_dialogs.openFile(OpenTitle, m_label1, OpenFilter);
  if (fileName.isEmpty()) return;

  // Read before anything changes, so that a file that cannot be read leaves
  // the charts, the print view and the path shown as they were.
  GrafData data;
  // Not a log, or too big for the memory left: either way the operator is
  // told and the charts stay as they were.
  try {
    data = m_held.GetGraf1(fileName, m_colCount);
  } catch (const GrafReadError& failure) {
    emit fileUnreadable(fileName, QString::fromUtf8(failure.what()));
    return;
  } catch (const std::bad_alloc&) {
    emit fileUnreadable(fileName, TooBig);
    return;
  }
  m_grafData = data;
  setLabelGrafSet3(fileName);
  try {
    showLoaded(data);
  } catch (const std::bad_alloc&) {
    // The charts' points did not fit in the memory left: the operator is
    // told, as of a file that cannot be read.
    emit fileUnreadable(fileName, TooBig);
  }
}

// The range follows the rows loaded and the window size: a file no longer
// than the window holds the maximum at the minimum until a load or a smaller
// window gives room again. The value set back into the range raises no
// further Change.
void GraphView::followRows() {
  m_hMaximum = std::max(m_grafRows - m_vValue, HScrollMinimum);
  m_hValue = std::clamp(m_hValue, HScrollMinimum, m_hMaximum);
  emit scrollRangeChanged(HScrollMinimum, m_hMaximum, m_hValue);
}

void GraphView::HScroll1_Change(int value) {
  m_hValue = value;
  const int v = m_vValue;
  followRows();

  const int h = m_hValue;
  const GrafData& data = m_grafData;
  // The window copies rows h..h+v and the chart keeps the first v of them; a
  // window that reaches past the last row leaves the chart as it was.
  if (qint64(h) + v >= data.rowCount()) return;
  m_screen.setWindow(data.rows(h, v + 1), TimeStretches::usualSpacingOf(data));
  m_screen.setRowCount(v);
}

void GraphView::setVScroll1(int value) {
  m_vValue = std::clamp(value, VScrollMinimum, VScrollMaximum);
  // Only the range follows; the chart keeps its rows until the next scroll.
  if (m_grafRows > 0) followRows();
}
