#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// The notices of the main window's status strip sbStatusBar, in plain words
// on one line: that another copy of the program runs in its folder (and
// writes the same files), that sampling is stopped, that the port's name now leads to
// another device and how to take it, when the last complete reading was
// made once it is old or the port is lost, that a chosen file could not be
// read, which file the chart shows, where the last page went (its folder
// relative to the program's, where it lies inside it) or that it was not
// printed, and where pages will go after a printer choice that writes
// files. The link's own messages stay in the panel window's status line;
// the frame only shows text().
class StatusStrip : public QObject {
  Q_OBJECT

public:
  // A reading is old once it is older than this many sampling periods.
  static constexpr int OldAfterPeriods = 2;

  // programFolder: pages kept inside it are named relative to it.
  explicit StatusStrip(QString programFolder = {}, QObject* parent = nullptr);

  // The daily log's file, which the live refresh shows after every log line;
  // a notice that it could not be read stands until then, when the refresh
  // reads it again.
  void setTodaysFile(const QString& path);
  // The file the charts are pointed at (the graph window's LabelGrafSet3).
  void setShownFile(const QString& path);
  // A file to be shown could not be read, and what is wrong with it in a
  // few words; the notice stays until the chart shows another file.
  void setFileUnreadable(const QString& path, const QString& problem);
  // A page went to the printer `printer`, or into the PDF file at `path`.
  void setPagePrinted(const QString& printer);
  void setPageKept(const QString& path);
  // A page was not printed; printed is the time its header shows, reason
  // why in a few words, empty when not known. The notice stays until a
  // later page is delivered.
  void setPageFailed(const QDateTime& printed, const QString& reason);
  // The printer chosen writes every page into a file of its own in folder
  // (see PageKeeper for the names); empty when it prints on paper. Told
  // until a page is delivered.
  void setPagesGoInto(const QString& folder);
  void setSamplingStopped(bool stopped);
  // Another copy of the program, under the same name, runs in its folder.
  void setAnotherCopyRuns(bool runs);
  // Whether the web view is on, and where, or why not; empty without one.
  void setWebView(const QString& notice);

  // The time of the last complete reading (all four values, the log line).
  void setLastReading(const QDateTime& at);
  // The length of one sampling period, in seconds.
  void setSamplingPeriod(int seconds);
  // The time now, told every second while sampling runs: the age of the
  // last reading follows it.
  void setNow(const QDateTime& now);
  // The port is lost (the device unplugged, or it never opened).
  void setPortLost(bool lost);
  // The port's name (COM1) now leads to another device than the one the
  // port was opened on, which is left alone; empty when it does not.
  void setPortRefused(const QString& portName);

  QString text() const;

signals:
  void textChanged(const QString& text);

private:
  void changed();

  QString m_todaysFile;
  QString m_shownFile;
  QString m_unreadableFile;
  QString m_unreadableProblem;
  QString readingNotice() const;
  QString shownFolder(const QString& folder) const;

  QString m_programFolder;
  QString m_lastPage;  // the whole notice of the last page
  QString m_pagesGoInto;
  QDateTime m_lastReading;
  QDateTime m_now;
  int m_periodSeconds = 0;
  bool m_portLost = false;
  QString m_refusedPort;
  bool m_samplingStopped = false;
  bool m_anotherCopyRuns = false;
  QString m_webView;
};
