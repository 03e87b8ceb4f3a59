#include "app/kelvorasapp.h"

#include "core/recordfilewriter.h"
#include "graph/dailylog.h"
#include "graph/graphview.h"
#include "panel/panellink.h"
#include "panel/panelsetup.h"
#include "platform/chartwidget.h"
#include "platform/sparsefileholes.h"
#include "print/printjob.h"
#include "print/printrequests.h"
#include "ui/graphwindow.h"
#include "ui/helpwindow.h"
#include "ui/panelwindow.h"
#include "ui/printview.h"
#include "ui/settingswindow.h"
#if KELVORAS_WEB_VIEW
#include "app/webside.h"
#else
#include "durable/nativepath.h"
#include "durable/wholefile.h"

#include <QDir>
#endif

#include <QAction>
#include <QDebug>
#include <QFileInfo>
#include <algorithm>

// The graph window Graf1 and the logic behind it, which draws into its chart
// and into the print view's.
struct KelvorasApp::Graph {
  Graph(KelvorasApp& app, GraphWindow* graf1, Chart& printChart)
      : window(graf1),
        view(window->chtGraf1(), printChart, *app.m_platform.dialogs) {
    window->setView(view);
    view.setRefreshTimer(*app.m_platform.refreshTimer);
    view.setFileHoles(holes);
  }
  GraphWindow* window;  // owned by the frame
  GraphView view;
  SparseFileHoles holes;
};

// The print view frmAutoPrintGraf1, the print job and the print requests.
// Every page the job tries, on demand or automatic, is told in the status
// strip.
struct KelvorasApp::Print {
  explicit Print(KelvorasApp& app)
      : job(view, *app.m_platform.pagePrinter, *app.m_platform.clock, *app.m_platform.pause,
            [&app](const QDateTime& printed, const PageOutcome& page) {
              switch (page.destination) {
                case PageOutcome::Destination::Printer:
                  app.m_statusStrip.setPagePrinted(page.where);
                  break;
                case PageOutcome::Destination::File:
                  app.m_statusStrip.setPageKept(page.where);
                  break;
                case PageOutcome::Destination::Nowhere:
                  app.m_statusStrip.setPageFailed(printed, page.reason);
                  break;
              }
            }),
        requests(app.m_state.VremeAutoPrinta, job, *app.m_platform.dialogs, app.m_autoPrintDone,
                 [&app] { app.m_frmMain.setEnabled(true); }) {
    app.m_qt.setPageSource(&view);
    QObject::connect(&view, &PrintView::printCommand, &view, [this] { job.C_Print(); });
  }
  PrintView view;
  PrintJob job;
  PrintRequests requests;
};

// The panel window Panel1 with the panel protocol on the serial port, the
// panel settings and the daily log that follows every complete period.
struct KelvorasApp::Panel {
  explicit Panel(KelvorasApp& app)
      : window(new PanelWindow(&app.m_frmMain)),
        link(*app.m_platform.port, *app.m_platform.timerCom),
        setup(link, *app.m_platform.port, *app.m_platform.portInfo, *app.m_platform.pause,
              app.m_location.panelIniPath()),
        log(app.m_location, *app.m_platform.clock) {}
  PanelWindow* window;  // owned by the frame
  PanelLink link;
  PanelSetup setup;
  DailyLog log;
};

KelvorasApp::KelvorasApp(ProgramLocation location, const PlatformParts& given, QObject* parent)
    : QObject(parent),
      m_location(std::move(location)),
      m_qt(m_location, given),
      m_platform(m_qt.parts()),
      m_cycle(m_state.STime, *m_platform.mainTimer, *m_platform.clock),
      m_basicSettings(m_state.settingsValues(), m_state.IniPath, m_location, m_cycle, *this),
      m_settingsEditor(m_state.settingsValues(), m_state.IniPath, m_basicSettings, m_cycle,
                       [this](bool enabled) { m_frmMain.setEnabled(enabled); }, *m_platform.dialogs),
      m_screenFit(m_platform.screenArea, MainWindow::designSize()),
      m_statusStrip(m_location.folder()),
      // Reading the flag is the second way the settings window comes into being.
      m_autoPrintDone([this] { frmSettings(); }) {
  m_qt.setParentWindow(&m_frmMain);
  // The parts in the order the frame's load step meets them: the graph
  // window, the print view, the panel window. The graph view comes once
  // both of its charts exist.
  auto* graf1 = new GraphWindow(&m_frmMain);
  {
    // Taller than the frame: on a low screen it is built smaller still.
    const LayoutScale scale(ScreenFit::scaleFor(PrintView::designSize()));
    m_print = std::make_unique<Print>(*this);
  }
  m_graph = std::make_unique<Graph>(*this, graf1, m_print->view.chtPrintGraf1());
  m_panel = std::make_unique<Panel>(*this);

  connect(&m_statusStrip, &StatusStrip::textChanged, &m_frmMain, &MainWindow::setStatusText);
  connect(&m_frmMain, &MainWindow::closeRefused, this, &KelvorasApp::bringSettingsForward);
  // The settings window paints the flag while it exists.
  connect(&m_autoPrintDone, &AutoPrintDone::doneChanged, this, [this](bool done) {
    if (m_frmSettings) m_frmSettings->setAutoPrintDone(done);
  });
  connectGraph();
  connectPanel();
  connectMenus();
}

KelvorasApp::~KelvorasApp() {
  delete m_frmSettings;
  delete m_frmHelp;
}

void KelvorasApp::Main() {
  m_frmMain.setProgramName(m_location.displayName());
  // A settings save killed before its new file replaced the old one left
  // that file behind; the web settings file is never written.
  RecordFileWriter::removeLeftovers(m_location.iniPath());
  RecordFileWriter::removeLeftovers(m_location.panelIniPath());
  m_basicSettings.LoadSettings();
  chartTodaysFile();
  // The strip follows runningChanged from here on; a period of 0 never starts the timer.
  m_statusStrip.setSamplingStopped(!m_cycle.isRunning());
  m_frmMain.placeChildren(m_panel->window, m_graph->window);
  startWebView();
  m_frmMain.show();
}

// The rows today's file already holds are charted from the start, not only
// after the first line of this run (a port that does not open writes none).
void KelvorasApp::chartTodaysFile() {
  const DailyLog& log = m_panel->log;
  const QString logFile = log.dayFile(m_platform.clock->now().date());
  if (!QFileInfo::exists(logFile)) return;
  // The strip knows today's file before the refresh may find it unreadable.
  m_statusStrip.setTodaysFile(logFile);
  m_graph->view.followDay(log.startFolder(), logFile);
  // The chart's rows end with one empty row after the data.
  qInfo().noquote() << QStringLiteral("Chart: today's file %1, %2 rows on disk at the start")
                           .arg(logFile)
                           .arg(std::max(m_graph->view.GrafRows() - 1, 0));
}

void KelvorasApp::tellAnotherCopyRuns() { m_statusStrip.setAnotherCopyRuns(true); }

void KelvorasApp::connectMenus() {
  connect(&m_frmMain, &MainWindow::basicRequested, this, &KelvorasApp::openBasicSettings);
  connect(&m_frmMain, &MainWindow::panel1Requested, m_panel->window, &PanelWindow::showSettingsFrame);
  connect(&m_frmMain, &MainWindow::printerRequested, this, [this] {
    if (m_print->requests.ChoosePrinter())
      m_statusStrip.setPagesGoInto(m_platform.pagePrinter->pageFolder());
  });
  connect(&m_frmMain, &MainWindow::help1Requested, this, [this] { HelpWindow::open(m_frmHelp); });
  connect(&m_frmMain, &MainWindow::startRequested, &m_cycle, &SamplingCycle::start);
  connect(&m_frmMain, &MainWindow::stopRequested, &m_cycle, &SamplingCycle::stop);
  connect(&m_cycle, &SamplingCycle::runningChanged, &m_statusStrip,
          [this](bool running) { m_statusStrip.setSamplingStopped(!running); });
  connect(&m_frmMain, &MainWindow::viewSavedRequested, this, [this] { m_graph->view.C_GrafUpias(); });
  connect(&m_frmMain, &MainWindow::printGraphRequested, this, [this] { m_print->requests.Command2(); });
  // Each tick tells the strip the time, so the last reading's age follows;
  // the strip's own clock does while sampling is stopped and nothing ticks.
  connect(&m_cycle, &SamplingCycle::ticked, &m_statusStrip, [this](int, int periodSeconds) {
    m_statusStrip.setSamplingPeriod(periodSeconds);
    m_statusStrip.setNow(m_platform.clock->now());
  });
  connect(m_platform.stripClock, &Timer::timeout, &m_statusStrip,
          [this] { m_statusStrip.setNow(m_platform.clock->now()); });
  m_platform.stripClock->start();
  connect(&m_cycle, &SamplingCycle::cycleEnded, this,
          [this](const QString& now) { m_print->requests.AutoPrintCheck(now); });
}

// The read-only web view and metrics, started only when <name>Web.ini
// exists; it watches the panel link, the cycle and the log, and changes nothing.
void KelvorasApp::startWebView() {
#if KELVORAS_WEB_VIEW
  Panel& panel = *m_panel;
  m_web = WebSide::startIfConfigured(
      m_location,
      {m_basicSettings, panel.link, panel.setup, m_cycle, panel.log, *m_platform.clock, &m_graph->view.shownRows()},
      [this](const QString& notice) { m_statusStrip.setWebView(notice); });
#else
  // A build without the web view says so where one was asked for, rather
  // than leaving the operator to wonder why nothing answers.
  const QString path = m_location.folder() + QDir::separator() + m_location.name() + QStringLiteral("Web.ini");
  if (lookUpEntry(nativePath(path)).kind != PathEntry::Kind::Missing)
    m_statusStrip.setWebView(QStringLiteral("Web view: not in this build"));
#endif
}

void KelvorasApp::openBasicSettings() {
  m_cycle.stop();
  SettingsWindow& window = frmSettings();
  window.show();
  window.raise();
  window.activateWindow();
}

void KelvorasApp::bringSettingsForward() {
  if (!m_frmSettings || !m_frmSettings->isVisible()) return;
  m_frmSettings->raise();
  m_frmSettings->activateWindow();
}

void KelvorasApp::setGraphLegend(const QString& legend) { m_graph->window->setLegendText(legend); }

void KelvorasApp::setPrintLegend(const QString& legend) { m_print->view.setLegendText(legend); }

void KelvorasApp::loadPanelWindow() {
  if (m_panelLoaded) return;
  m_panelLoaded = true;
  m_panel->setup.load();
}

void KelvorasApp::setValueLabels(const std::array<QString, 4>& labels) {
  for (int k = 1; k <= 4; ++k) m_panel->window->setValueLabel(k, labels[k - 1]);
}

// The request command cmdV01..cmdV04: the one way to a value request, for
// the sampling cycle and the hidden buttons alike. A lost port is opened
// again first.
void KelvorasApp::requestValue(int k) {
  m_panel->setup.reopenIfLost();
  m_panel->link.requestValue(k);
}

void KelvorasApp::connectGraph() {
  GraphView& view = m_graph->view;
  connect(&view, &GraphView::printFileLabelChanged, &m_print->view, &PrintView::setFileLabel);
  connect(&view, &GraphView::fileLabelsChanged, &m_statusStrip,
          [this](const QString&, const QString& shownFile) { m_statusStrip.setShownFile(shownFile); });
  connect(&view, &GraphView::fileUnreadable, &m_statusStrip, &StatusStrip::setFileUnreadable);
  connect(m_graph->window, &GraphWindow::printRequested, this, [this] { m_print->job.C_PrintGraf(); });
}

void KelvorasApp::connectPanel() {
  Panel& panel = *m_panel;
  PanelWindow* window = panel.window;

  connect(&panel.link, &PanelLink::statusChanged, window, &PanelWindow::setStatus);
  connect(&panel.link, &PanelLink::readingReceived, window,
          [window](const Reading& reading) { window->setReadout(reading.probe, reading.readout); });
  connect(&panel.link, &PanelLink::outputSwitched, window, &PanelWindow::setOutputOn);
  connect(&panel.link, &PanelLink::periodCompleted, this, [this, &panel](const PeriodValues& values) {
    m_statusStrip.setLastReading(m_platform.clock->now());
    panel.log.WriteLog(values);
  });
  // Connected before the graph view, so that the strip knows today's file
  // before the refresh may find it unreadable.
  connect(&panel.log, &DailyLog::logWritten, &m_statusStrip,
          [this](const LogWrite& written) { m_statusStrip.setTodaysFile(written.logFile); });
  connect(&panel.log, &DailyLog::logWritten, &m_graph->view, &GraphView::followLog);
  connect(&panel.setup, &PanelSetup::portStateChanged, &m_statusStrip,
          [this](PanelSetup::PortState state, const QString& portName) {
            m_statusStrip.setPortLost(state == PanelSetup::PortState::Missing);
            m_statusStrip.setPortRefused(state == PanelSetup::PortState::Refused ? portName : QString());
          });
  connect(&panel.setup, &PanelSetup::settingsLoaded, window, [window](const PanelSettings& s) {
    window->setSettingsFields(s);
    window->setPanelLabel(s.Naziv);
    for (int k = 1; k <= 8; ++k) window->setOutputCaption(k, s.OutLabel[k - 1]);
  });
  connect(window, &PanelWindow::outputClicked, &panel.link, &PanelLink::clickOutput);
  connect(window, &PanelWindow::valueCommandTriggered, this, &KelvorasApp::requestValue);
  connect(window, &PanelWindow::printCommandTriggered, this, [this] { m_print->requests.Command2(); });
  connect(window, &PanelWindow::saveCloseClicked, this, [&panel, window] {
    const PanelSettings typed = window->settingsFields();
    window->hideSettingsFrame();
    panel.setup.saveClose(typed);
  });

  connect(&m_cycle, &SamplingCycle::statusTextChanged, window, &PanelWindow::setZaTimerText);
  connect(&m_cycle, &SamplingCycle::outputsEnabledChanged, window, &PanelWindow::setOutputsEnabled);
  connect(&m_cycle, &SamplingCycle::valueRequested, this, &KelvorasApp::requestValue);
}

GraphView& KelvorasApp::graphView() { return m_graph->view; }

PanelLink& KelvorasApp::panelLink() { return m_panel->link; }

SettingsWindow& KelvorasApp::frmSettings() {
  if (m_frmSettings) return *m_frmSettings;
  const LayoutScale scale(ScreenFit::scaleFor(SettingsWindow::designSize()));
  m_frmSettings = new SettingsWindow(m_settingsEditor);
  m_frmSettings->setAutoPrintDone(m_autoPrintDone.isDone());
  // Always above the frame that it holds disabled.
  setTransientOwner(m_frmSettings, &m_frmMain);
  connect(m_frmSettings, &QObject::destroyed, this, [this] {
    // Nothing is painted on a window going away; the flag goes with it.
    m_frmSettings = nullptr;
    m_autoPrintDone.holderDestroyed();
  });
  return *m_frmSettings;
}
