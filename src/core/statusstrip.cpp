/*
 * Keeps the latest state told by each setter and builds one line of notices from it. A setter
 * stores its value and calls changed(), which sends the whole text anew; nothing is cached, so
 * text() always agrees with the fields. Paths of files are brought to one spelling when stored,
 * which lets plain string comparison decide whether two of them are the same file. Calls may come
 * in any order, since a field not yet set adds no notice.
 */
#include "core/statusstrip.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {
const QString Separator = QStringLiteral("   |   ");

// One spelling per file, whichever separators the path came with.
QString samePath(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// How long ago, in the largest unit that still gives a few of them.
QString ageText(qint64 seconds) {
  // Division drops the remainder, and each unit starts at two: 119 stays seconds, 120 gives 2 min,
  // 7200 gives 2 h and 172800 gives 2 days. A negative age, as after the clock was set back, shows
  // as 0 s.
  if (seconds < 120) return QStringLiteral("%1 s ago").arg(std::max<qint64>(seconds, 0));
  if (seconds < 120 * 60) return QStringLiteral("%1 min ago").arg(seconds / 60);
  if (seconds < 48 * 3600) return QStringLiteral("%1 h ago").arg(seconds / 3600);
  return QStringLiteral("%1 days ago").arg(seconds / 86400);
}
}  // namespace

StatusStrip::StatusStrip(QString programFolder, QObject* parent)
    : QObject(parent), m_programFolder(samePath(programFolder)) {}

void StatusStrip::setTodaysFile(const QString& path) {
  m_todaysFile = samePath(path);
  if (m_unreadableFile == m_todaysFile) m_unreadableFile.clear();
  changed();
}

void StatusStrip::setShownFile(const QString& path) {
  const QString shown = samePath(path);
  // Compared before the new path is stored: pointing the chart at the same file again must keep
  // the notice.
  if (shown != m_shownFile) m_unreadableFile.clear();
  m_shownFile = shown;
  changed();
}

void StatusStrip::setFileUnreadable(const QString& path, const QString& problem) {
  m_unreadableFile = samePath(path);
  m_unreadableProblem = problem;
  changed();
}

void StatusStrip::setPagePrinted(const QString& printer) {
  m_lastPage = QStringLiteral("Last page: printer ") + printer;
  m_pagesGoInto.clear();
  changed();
}

// A folder inside the program's by its way from there, any other whole.
QString StatusStrip::shownFolder(const QString& folder) const {
  const QString path = samePath(folder);
  // The added slash keeps a neighbour out: with the program in C:/App, C:/App/pages becomes
  // "pages", but C:/App2/pages stays whole. The program's folder itself is shown whole too.
  if (!m_programFolder.isEmpty() && path.startsWith(m_programFolder + QLatin1Char('/')))
    return QDir::toNativeSeparators(path.mid(m_programFolder.size() + 1));
  return QDir::toNativeSeparators(path);
}

void StatusStrip::setPageKept(const QString& path) {
  m_lastPage = QStringLiteral("Last page: PDF file ") +
               QDir::toNativeSeparators(QDir(shownFolder(QFileInfo(path).path())).filePath(fileName(path)));
  m_pagesGoInto.clear();
  changed();
}

void StatusStrip::setPagesGoInto(const QString& folder) {
  m_pagesGoInto = folder.isEmpty() ? QString()
                                   : QStringLiteral("Pages go into ") + shownFolder(folder) +
                                         QStringLiteral(" as yymmdd-hhmm.pdf");
  changed();
}

void StatusStrip::setPageFailed(const QDateTime& printed, const QString& reason) {
  // Unlike a delivered page, a failed one leaves m_pagesGoInto alone, so the line can show both.
  m_lastPage = QStringLiteral("Last page: not printed at ") + printed.toString(u"dd.MM.yyyy HH:mm");
  if (!reason.isEmpty()) m_lastPage += QStringLiteral(" (") + reason + QLatin1Char(')');
  changed();
}

void StatusStrip::setSamplingStopped(bool stopped) {
  m_samplingStopped = stopped;
  changed();
}

void StatusStrip::setAnotherCopyRuns(bool runs) {
  m_anotherCopyRuns = runs;
  changed();
}

void StatusStrip::setLastReading(const QDateTime& at) {
  m_lastReading = at;
  changed();
}

void StatusStrip::setSamplingPeriod(int seconds) {
  if (seconds == m_periodSeconds) return;
  m_periodSeconds = seconds;
  changed();
}

void StatusStrip::setNow(const QDateTime& now) {
  // The time may be told every second, so the text is built before and after, and a signal goes
  // out only when it differs. An age in minutes thus updates the strip once a minute.
  const QString before = text();
  m_now = now;
  if (text() != before) changed();
}

void StatusStrip::setPortLost(bool lost) {
  m_portLost = lost;
  changed();
}

void StatusStrip::setPortRefused(const QString& portName) {
  m_refusedPort = portName;
  changed();
}

// Told while the port is lost or sampling is stopped, when no reading
// follows, and once the reading is older than two periods; while it is
// fresh the readouts speak for themselves.
QString StatusStrip::readingNotice() const {
  // A refused port counts as lost here, because it brings no readings either.
  const bool lost = m_portLost || !m_refusedPort.isEmpty();
  if (!m_lastReading.isValid()) return lost ? QStringLiteral("No reading yet") : QString();
  // Until a current time is known the age counts as 0, so the reading cannot be called old.
  const qint64 age = m_now.isValid() ? m_lastReading.secsTo(m_now) : 0;
  // With a period of 308 s the reading is old from 617 s on. A period of 0 means none was told
  // yet, and age alone then gives no notice. The product is taken in 64 bits so that a long period
  // cannot overflow.
  const bool old = m_periodSeconds > 0 && age > qint64(OldAfterPeriods) * m_periodSeconds;
  if (!lost && !m_samplingStopped && !old) return {};
  // The date is added only when the reading was made on another day than the current one.
  const QString at = m_lastReading.date() == m_now.date() || !m_now.isValid()
                         ? m_lastReading.toString(u"HH:mm:ss")
                         : m_lastReading.toString(u"dd.MM.yyyy HH:mm:ss");
  return QStringLiteral("Last reading ") + at + QStringLiteral(", ") + ageText(age);
}

void StatusStrip::setWebView(const QString& notice) {
  m_webView = notice;
  changed();
}

QString StatusStrip::text() const {
  // The order here is the order on the strip. Empty notices are left out before joining, so no
  // separator stands alone.
  QStringList notices;
  if (m_anotherCopyRuns) notices.append(QStringLiteral("Another copy of this program runs in this folder"));
  if (m_samplingStopped) notices.append(QStringLiteral("Sampling stopped"));
  if (!m_refusedPort.isEmpty())
    notices.append(m_refusedPort + QStringLiteral(" now names another device, not the panel's; "
                                                  "Settings > Panel1 > Save-Close takes it"));
  const QString reading = readingNotice();
  if (!reading.isEmpty()) notices.append(reading);
  if (!m_unreadableFile.isEmpty())
    notices.append(QStringLiteral("File could not be read: ") + fileName(m_unreadableFile) + QStringLiteral(" (") +
                   m_unreadableProblem + QLatin1Char(')'));
  if (!m_shownFile.isEmpty()) {
    if (m_shownFile == m_todaysFile)
      notices.append(QStringLiteral("Graph: today's file ") + fileName(m_shownFile));
    else
      notices.append(QStringLiteral("Graph: saved: ") + fileName(m_shownFile) +
                     QStringLiteral("; today's file returns at the next period"));
  }
  if (!m_lastPage.isEmpty()) notices.append(m_lastPage);
  if (!m_pagesGoInto.isEmpty()) notices.append(m_pagesGoInto);
  if (!m_webView.isEmpty()) notices.append(m_webView);
  return notices.join(Separator);
}

void StatusStrip::changed() { emit textChanged(text()); }
