#pragma once

#include <QObject>
#include <QString>

class QDateTime;

// The notices of the main window's status strip sbStatusBar, in plain words
// on one line: that sampling is stopped, that a chosen file could not be
// read, which file the chart shows, and where the last page went or that it
// was not printed. The link's own messages stay in the panel window's
// status line; the frame only shows text().
class StatusStrip : public QObject {
  Q_OBJECT

public:
  explicit StatusStrip(QObject* parent = nullptr);

  // The daily log's file, which the live refresh shows after every log line.
  void setTodaysFile(const QString& path);
  // The file the charts are pointed at (the graph window's LabelGrafSet3).
  void setShownFile(const QString& path);
  // A file chosen to be shown could not be read; the notice stays until the
  // chart shows another file.
  void setFileUnreadable(const QString& path);
  // A page went to the printer `printer`, or into the PDF file at `path`.
  void setPagePrinted(const QString& printer);
  void setPageKept(const QString& path);
  // A page was not printed; printed is the time its header shows, reason
  // why in a few words, empty when not known. The notice stays until a
  // later page is delivered.
  void setPageFailed(const QDateTime& printed, const QString& reason);
  void setSamplingStopped(bool stopped);
  // Whether the web view is on, and where, or why not; empty without one.
  void setWebView(const QString& notice);

  QString text() const;

signals:
  void textChanged(const QString& text);

private:
  void changed();

  QString m_todaysFile;
  QString m_shownFile;
  QString m_unreadableFile;
  QString m_lastPage;  // the whole notice of the last page
  bool m_samplingStopped = false;
  QString m_webView;
};
