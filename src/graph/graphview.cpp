#include "graph/graphview.h"

#include "core/dialogs.h"
#include "core/timer.h"
#include "graph/chart.h"
#include "graph/dailylog.h"
#include "graph/grafreaderror.h"
#include "graph/timestretches.h"

#include <algorithm>
#include <new>
#include <optional>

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

// Not a log, or too big for the memory left: either way the operator is
// told, and the caller keeps what it shows.
std::optional<GrafData> GraphView::readOrTell(const QString& path) {
  try {
    return m_held.GetGraf1(path, m_colCount);
  } catch (const GrafReadError& failure) {
    emit fileUnreadable(path, QString::fromUtf8(failure.what()));
  } catch (const std::bad_alloc&) {
    emit fileUnreadable(path, TooBig);
  }
  return std::nullopt;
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

// The charts' points did not fit in the memory left: the operator is told,
// as of a file that cannot be read.
bool GraphView::showOrTell(const GrafData& rows) {
  try {
    showLoaded(rows);
    return true;
  } catch (const std::bad_alloc&) {
    emit fileUnreadable(m_labelGrafSet3, TooBig);
    return false;
  }
}

// Runs after every log line, inside the serial receive event: a file that
// cannot be read now is read again after the next line, and no message box
// may interrupt an unattended program; the strip tells.
void GraphView::LoadGraf() {
  const std::optional<GrafData> rows = readOrTell(m_labelGrafSet3);
  if (rows) {
    m_grafData = *rows;
    if (showOrTell(*rows)) return;
  }
  if (m_loadedFile != m_labelGrafSet3) showEmpty();
}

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

void GraphView::refreshNow() {
  LoadGraf();
  if (m_refreshTimer) m_refreshTimer->start();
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
  const std::optional<GrafData> rows = readOrTell(fileName);
  if (!rows) return;
  m_grafData = *rows;
  setLabelGrafSet3(fileName);
  showOrTell(*rows);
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
