#pragma once

#include "print/autoprintflag.h"
#include "print/printjob.h"
#include "print/printviewcontrol.h"
#include "testsupport/fakes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Test doubles of the print view, the settings window's flag and the job's
// page reports, and what the page printer was asked for. All of them write
// into one shared event list, so a test can check the order in which the
// job and the requests touch them.

class FakePrintView : public PrintViewControl {
public:
  explicit FakePrintView(QStringList& events) : m_events(events) {}
  void setHeaderText(const QString& text) override {
    header = text;
    m_events.append(QStringLiteral("header"));
  }
  void setViewEnabled(bool on) override {
    enabled = on;
    m_events.append(on ? QStringLiteral("enable view") : QStringLiteral("disable view"));
  }
  void showView() override {
    visible = true;
    m_events.append(QStringLiteral("show"));
  }
  void hideView() override {
    visible = false;
    m_events.append(QStringLiteral("hide"));
  }

  QString header;
  bool enabled = true;
  bool visible = false;

private:
  QStringList& m_events;
};

// What the view showed at each page the printer was asked for, taken through
// the printer's onPrint, which also puts "print" in the event list.
class PrintedPages {
public:
  PrintedPages(QStringList& events, const FakePrintView& view, FakePagePrinter& printer) {
    printer.onPrint = [this, &events, &view](const QDateTime& printed) {
      events.append(QStringLiteral("print"));
      headers.append(view.header);
      times.append(printed);
      viewVisible = view.visible;
      viewEnabled = view.enabled;
    };
  }

  QStringList headers;
  QList<QDateTime> times;  // the time of printing each page was given
  bool viewVisible = false;  // at the last page
  bool viewEnabled = true;
};

class FakeAutoPrintFlag : public AutoPrintFlag {
public:
  explicit FakeAutoPrintFlag(QStringList& events) : m_events(events) {}
  bool isAutoPrintDone() override {
    ++reads;
    m_events.append(QStringLiteral("read flag"));
    return done;
  }
  void setAutoPrintDone() override {
    done = true;
    m_events.append(QStringLiteral("set flag"));
  }

  bool done = false;
  int reads = 0;

private:
  QStringList& m_events;
};

// What the job reported of one page.
struct ReportedPage {
  QDateTime printed;
  PageOutcome page;
  bool viewVisible;  // the print view at the moment of the report
};

class FakePageReports {
public:
  FakePageReports(QStringList& events, const FakePrintView& view) : m_events(events), m_view(view) {}
  PrintJob::PageReported callback() {
    return [this](const QDateTime& printed, const PageOutcome& page) {
      m_events.append(QStringLiteral("report"));
      pages.append({printed, page, m_view.visible});
    };
  }

  QList<ReportedPage> pages;

private:
  QStringList& m_events;
  const FakePrintView& m_view;
};
