#include "core/statusstrip.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
const QString Separator = QStringLiteral("   |   ");

// One spelling per file, whichever separators the path came with.
QString samePath(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }
}  // namespace

StatusStrip::StatusStrip(QObject* parent) : QObject(parent) {}

void StatusStrip::setTodaysFile(const QString& path) {
  m_todaysFile = samePath(path);
  changed();
}

void StatusStrip::setShownFile(const QString& path) {
  const QString shown = samePath(path);
  if (shown != m_shownFile) m_unreadableFile.clear();
  m_shownFile = shown;
  changed();
}

void StatusStrip::setFileUnreadable(const QString& path) {
  m_unreadableFile = samePath(path);
  changed();
}

void StatusStrip::setPagePrinted(const QString& printer) {
  m_lastPage = QStringLiteral("Last page: printer ") + printer;
  changed();
}

void StatusStrip::setPageKept(const QString& path) {
  m_lastPage = QStringLiteral("Last page: PDF file ") + fileName(path);
  changed();
}

void StatusStrip::setPageFailed(const QDateTime& printed, const QString& reason) {
  m_lastPage = QStringLiteral("Last page: not printed at ") + printed.toString(u"dd.MM.yyyy HH:mm");
  if (!reason.isEmpty()) m_lastPage += QStringLiteral(" (") + reason + QLatin1Char(')');
  changed();
}

void StatusStrip::setSamplingStopped(bool stopped) {
  m_samplingStopped = stopped;
  changed();
}

void StatusStrip::setWebView(const QString& notice) {
  m_webView = notice;
  changed();
}

QString StatusStrip::text() const {
  QStringList notices;
  if (m_samplingStopped) notices.append(QStringLiteral("Sampling stopped"));
  if (!m_unreadableFile.isEmpty())
    notices.append(QStringLiteral("File could not be read: ") + fileName(m_unreadableFile));
  if (!m_shownFile.isEmpty()) {
    if (m_shownFile == m_todaysFile)
      notices.append(QStringLiteral("Graph: today's file ") + fileName(m_shownFile));
    else
      notices.append(QStringLiteral("Graph: saved: ") + fileName(m_shownFile) +
                     QStringLiteral("; today's file returns at the next period"));
  }
  if (!m_lastPage.isEmpty()) notices.append(m_lastPage);
  if (!m_webView.isEmpty()) notices.append(m_webView);
  return notices.join(Separator);
}

void StatusStrip::changed() { emit textChanged(text()); }
