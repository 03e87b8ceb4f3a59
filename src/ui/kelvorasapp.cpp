/*
 * Ties the windows, the panel link, the sampling cycle, the log and the printing together by
 * signal connections, with little logic of its own. The graph, print and panel groups are each
 * built and connected by their accessor (Graf1, frmAutoPrintGraf1, Panel1) at its first call, so
 * the first caller decides when that happens. Building the graph group also builds the print
 * group, because the graph view needs the print chart. Main loads the settings, places the child
 * windows, starts the web view and shows the frame; after that, control comes from the menus, the
 * cycle's ticks and the link's replies.
 */
#include "ui/kelvorasapp.h"

#include "core/recordfile.h"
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
#include "web/webside.h"

#include <QAction>

// The graph window Graf1 with its chart and the logic behind it.
struct KelvorasApp::Graph {
  // Members are initialised in the order they are declared, so the window and its chart exist
  // before the view takes that chart. Keep window declared ahead of view.
  Graph(KelvorasApp& app, Chart& printChart)
      : window(new GraphWindow(&app.m_frmMain)),
        view(app.m_state.grafData, window->chtGraf1(), printChart, *app.m_platform.dialogs) {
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
  // The job is built on the view and the requests on the job, so the three members must stay
  // declared in that order. The last argument of requests lets it enable the frame again.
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
                // There is no place to name here, so the strip gets the time and the reason
                // instead.
                case PageOutcome::Destination::Nowhere:
                  app.m_statusStrip.setPageFailed(printed, page.reason);
                  break;
              }
            }),
        requests(app.m_state.VremeAutoPrinta, job, *app.m_platform.dialogs, app,
                 [&app] { app.m_frmMain.setEnabled(true); }) {
    app.m_qt.setPageSource(&view);
    // The lambda keeps this object's address, so a Print must stay where it was built; the
    // unique_ptr that holds it sees to that. With the view as context, the connection ends when
    // the view does.
    QObject::connect(&view, &PrintView::printCommand, &view, [this] { job.C_Print(); });
  }
  PrintView view;
  PrintJob job;
  PrintRequests requests;
};

// The panel window Panel1 with the panel protocol on the serial port, the
// panel settings and the daily log that follows every V04 reply.
struct KelvorasApp::Panel {
  // The link and the setup share one port object, and the setup is handed the link as well, so
  // link must stay declared before setup.
  explicit Panel(KelvorasApp& app)
      : window(new PanelWindow(&app.m_frmMain)),
        link(*app.m_platform.port, *app.m_platform.timerCom),
        setup(link, *app.m_platform.port, *app.m_platform.portInfo, *app.m_platform.pause,
              app.m_location.panelIniPath()),
        log(app.m_location, *app.m_platform.clock) {}
  // The request command cmdV01..cmdV04: the one way to a value request, for
  // the sampling cycle and the hidden buttons alike. A lost port is opened
  // again first.
  void request(int k) {
    setup.reopenIfLost();
    link.requestValue(k);
  }
  PanelWindow* window;  // owned by the frame
  PanelLink link;
  PanelSetup setup;
  DailyLog log;
};

// Initialisation follows the order of the class declaration, not of this list. The argument is
// moved into m_location, so everything after it reads the member. The editor's callback uses
// m_frmMain, which is built later, and m_basicSettings receives *this half built: neither may call
// back during construction.
KelvorasApp::KelvorasApp(ProgramLocation location, const PlatformParts& given, QObject* parent)
    : QObject(parent),
      m_location(std::move(location)),
      m_qt(m_location, given),
      m_platform(m_qt.parts()),
      m_cycle(m_state.STime, m_state.TimerCount, *m_platform.mainTimer, *m_platform.clock),
      m_basicSettings(m_state.settingsValues(), m_state.IniPath, m_location, m_cycle, *this),
      m_settingsEditor(m_state.settingsValues(), m_state.IniPath, m_basicSettings, *m_platform.mainTimer,
                       [this](bool enabled) { m_frmMain.setEnabled(enabled); }, *m_platform.dialogs),
      m_screenFit(m_platform.screenArea, MainWindow::designSize()),
      m_statusStrip(m_location.folder()) {
  m_qt.setParentWindow(&m_frmMain);
  connect(&m_statusStrip, &StatusStrip::textChanged, &m_frmMain, &MainWindow::setStatusText);
  connect(&m_frmMain, &MainWindow::closeRefused, this, &KelvorasApp::bringSettingsForward);
  connectMenus();
}

// These two windows have no parent to delete them. Deleting them here, while the members are still
// alive, matters for the settings window: its destroyed signal runs showSamplingState, which uses
// the cycle and the status strip. A window already destroyed has left its QPointer null, and
// deleting null does nothing.
KelvorasApp::~KelvorasApp() {
  delete m_frmSettings;
  delete m_frmHelp;
}

void KelvorasApp::Main() {
  m_frmMain.setProgramName(m_location.displayName());
  // A settings save killed before its new file replaced the old one left
  // that file behind; the web settings file is never written.
  RecordFile::removeLeftovers(m_location.iniPath());
  RecordFile::removeLeftovers(m_location.panelIniPath());
  m_basicSettings.LoadSettings();
  showSamplingState();
  // Either group not built by now is built by these calls. The frame is shown last, so it appears
  // with its children in place.
  m_frmMain.placeChildren(Panel1().window, Graf1().window);
  startWebView();
  m_frmMain.show();
}

void KelvorasApp::connectMenus() {
  connect(&m_frmMain, &MainWindow::basicRequested, this, &KelvorasApp::openBasicSettings);
  connect(&m_frmMain, &MainWindow::panel1Requested, this,
          [this] { Panel1().window->showSettingsFrame(); });
  connect(&m_frmMain, &MainWindow::printerRequested, this, [this] {
    // When ChoosePrinter returns false, the strip keeps what it shows.
    if (frmAutoPrintGraf1().requests.ChoosePrinter())
      m_statusStrip.setPagesGoInto(m_platform.pagePrinter->pageFolder());
  });
  connect(&m_frmMain, &MainWindow::help1Requested, this, [this] { HelpWindow::open(m_frmHelp); });
  connect(&m_frmMain, &MainWindow::startRequested, this, [this] {
    m_cycle.start();
    showSamplingState();
  });
  connect(&m_frmMain, &MainWindow::stopRequested, this, [this] {
    m_cycle.stop();
    showSamplingState();
  });
  connect(&m_frmMain, &MainWindow::viewSavedRequested, this, [this] { Graf1().view.C_GrafUpias(); });
  connect(&m_frmMain, &MainWindow::printGraphRequested, this,
          [this] { frmAutoPrintGraf1().requests.Command2(); });
  // Each tick tells the strip the time, so the last reading's age follows.
  connect(&m_cycle, &SamplingCycle::statusTextChanged, this, [this] {
    m_statusStrip.setSamplingPeriod(m_cycle.periodSeconds());
    m_statusStrip.setNow(m_platform.clock->now());
  });
  connect(&m_cycle, &SamplingCycle::cycleEnded, this,
          [this](const QString& now) { frmAutoPrintGraf1().requests.AutoPrintCheck(now); });
}

// The read-only web view and metrics, started only when <name>Web.ini
// exists; it watches the panel link, the cycle and the log, and changes nothing.
void KelvorasApp::startWebView() {
  // The web side is handed the address of the graph view's rows, so the graph group must outlive
  // it. It does: m_web is declared last and therefore destroyed first.
  Panel& panel = Panel1();
  m_web = WebSide::startIfConfigured(
      m_location,
      {m_state, panel.link, panel.setup, m_cycle, panel.log, *m_platform.clock, &Graf1().view.shownRows()},
      [this](const QString& notice) { m_statusStrip.setWebView(notice); });
}

void KelvorasApp::openBasicSettings() {
  // Sampling stands still while the settings are open. The strip is told at once, since nothing
  // else here reports the stop to it.
  m_cycle.stop();
  showSamplingState();
  SettingsWindow& window = frmSettings();
  window.show();
  window.raise();
  window.activateWindow();
}

void KelvorasApp::bringSettingsForward() {
  // The window may exist without being shown, because the automatic print check creates it hidden;
  // then there is nothing to bring forward.
  if (!m_frmSettings || !m_frmSettings->isVisible()) return;
  m_frmSettings->raise();
  m_frmSettings->activateWindow();
}

// Reads the cycle as it is now, so call it after starting or stopping the cycle, not before.
void KelvorasApp::showSamplingState() { m_statusStrip.setSamplingStopped(!m_cycle.isRunning()); }

void KelvorasApp::setGraphLegend(const QString& legend) {
  Graf1().window->setLegendText(legend);
}

void KelvorasApp::setPrintLegend(const QString& legend) {
  frmAutoPrintGraf1().view.setLegendText(legend);
}

void KelvorasApp::setValueLabels(const std::array<QString, 4>& labels) {
  PanelWindow& window = *Panel1().window;
  // Labels are numbered from 1 on the window and from 0 in the array: label 4 is labels[3].
  for (int k = 1; k <= 4; ++k) window.setValueLabel(k, labels[k - 1]);
}

bool KelvorasApp::isAutoPrintDone() {
  return frmSettings().isAutoPrintDone();
}

// Goes through frmSettings(), so this call too can create the window, without showing it.
void KelvorasApp::setAutoPrintDone() {
  frmSettings().setAutoPrintDone(true);
}

KelvorasApp::Graph& KelvorasApp::Graf1() {
  if (!m_graph) {
    // Fetched before the graph is built, because the graph view is constructed with this chart.
    Chart& printChart = frmAutoPrintGraf1().view.chtPrintGraf1();
    m_graph = std::make_unique<Graph>(*this, printChart);
    GraphView& view = m_graph->view;
    connect(&view, &GraphView::printFileLabelChanged, &frmAutoPrintGraf1().view,
            &PrintView::setFileLabel);
    connect(&view, &GraphView::fileLabelsChanged, &m_statusStrip,
            [this, &view] { m_statusStrip.setShownFile(view.LabelGrafSet3()); });
    connect(&view, &GraphView::fileUnreadable, &m_statusStrip, &StatusStrip::setFileUnreadable);
    // This command goes straight to the job, while the menu's Print Graph and the panel's print
    // command go through requests.Command2().
    connect(m_graph->window, &GraphWindow::printRequested, this,
            [this] { frmAutoPrintGraf1().job.C_PrintGraf(); });
  }
  return *m_graph;
}

KelvorasApp::Print& KelvorasApp::frmAutoPrintGraf1() {
  if (!m_print) {
    // Taller than the frame: on a low screen it is built smaller still.
    const LayoutScale scale(ScreenFit::scaleFor(PrintView::designSize()));
    // The scale object above is never read: it acts by existing while the view is built, so it
    // must stay declared ahead of this line and in the same block.
    m_print = std::make_unique<Print>(*this);
  }
  return *m_print;
}

KelvorasApp::Panel& KelvorasApp::Panel1() {
  if (m_panel) return *m_panel;
  // m_panel is set before anything is connected or loaded, so a signal handler that calls Panel1()
  // during load() gets this panel instead of building a second one.
  m_panel = std::make_unique<Panel>(*this);
  Panel& panel = *m_panel;
  PanelWindow* window = panel.window;

  connect(&panel.link, &PanelLink::statusChanged, window, &PanelWindow::setStatus);
  connect(&panel.link, &PanelLink::readoutChanged, window, &PanelWindow::setReadout);
  connect(&panel.link, &PanelLink::outputChanged, window, &PanelWindow::setOutputColour);
  // Only the V04 reply writes a line. The other three values are whatever the link holds at that
  // moment; they are not requested again.
  connect(&panel.link, &PanelLink::v04Received, this, [this, &panel] {
    m_statusStrip.setLastReading(m_platform.clock->now());
    panel.log.WriteLog({panel.link.Temp(1), panel.link.Temp(2), panel.link.Temp(3),
                        panel.link.Temp(4)});
  });
  // The graph view follows the log: pointed at the day's file after every
  // line, and refreshed from it.
  connect(&panel.log, &DailyLog::logWritten, this, [this](const LogWrite& written) {
    m_statusStrip.setTodaysFile(written.logFile);
    GraphView& view = Graf1().view;
    // The new line is handed over before the refresh at the end, so the view knows of it when it
    // loads the day's file.
    view.logAppended(written);
    view.setLabel1(written.startFolder);
    view.setLabelGrafSet3(written.logFile);
    view.C_GrafUpisTrenutni();
  });
  connect(&panel.setup, &PanelSetup::portStateChanged, this, [this, &panel](PanelSetup::PortState state) {
    // Both notices are set on every change, so a state that is neither Missing nor Refused clears
    // them both. For a refused port with Com " 3 ", the strip is given "COM3".
    m_statusStrip.setPortLost(state == PanelSetup::PortState::Missing);
    m_statusStrip.setPortRefused(state == PanelSetup::PortState::Refused
                                     ? QStringLiteral("COM") + panel.setup.settings().Com.trimmed()
                                     : QString());
  });
  connect(&panel.setup, &PanelSetup::settingsLoaded, window, [window](const PanelSettings& s) {
    // The values are matched by position, so their order must follow the fields of the window's
    // struct.
    window->setSettingsFields({s.Com, s.Baud, s.ID, s.Naziv, s.OutLabel});
    window->setPanelLabel(s.Naziv);
    // Outputs count from 1 and the array from 0: output 8 takes OutLabel[7].
    for (int k = 1; k <= 8; ++k) window->setOutputCaption(k, s.OutLabel[k - 1]);
  });
  connect(window, &PanelWindow::outputClicked, &panel.link, &PanelLink::clickOutput);
  connect(window, &PanelWindow::valueCommandTriggered, this, [&panel](int k) { panel.request(k); });
  connect(window, &PanelWindow::printCommandTriggered, this,
          [this] { frmAutoPrintGraf1().requests.Command2(); });
  connect(window, &PanelWindow::saveCloseClicked, this, [&panel, window] {
    // The fields are copied before the frame is hidden, and the copy is what saveClose() receives,
    // again matched by position.
    const PanelSettingsFields f = window->settingsFields();
    window->hideSettingsFrame();
    panel.setup.saveClose({f.com, f.baud, f.id, f.naziv, f.outLabels});
  });

  connect(&m_cycle, &SamplingCycle::statusTextChanged, window, &PanelWindow::setZaTimerText);
  connect(&m_cycle, &SamplingCycle::outputsEnabledChanged, window,
          &PanelWindow::setOutputsEnabled);
  connect(&m_cycle, &SamplingCycle::valueRequested, this, [&panel](int k) { panel.request(k); });

  // Loading comes last, so that signals emitted during it find their receivers connected.
  panel.setup.load();
  return panel;
}

GraphView& KelvorasApp::graphView() {
  return Graf1().view;
}

PanelLink& KelvorasApp::panelLink() {
  return Panel1().link;
}

SettingsWindow& KelvorasApp::frmSettings() {
  // The QPointer turns null when the window is destroyed, so the next call builds and connects a
  // new one.
  if (m_frmSettings) return *m_frmSettings;
  const LayoutScale scale(ScreenFit::scaleFor(SettingsWindow::designSize()));
  m_frmSettings = new SettingsWindow(m_settingsEditor);
  // Always above the frame that it holds disabled.
  setTransientOwner(m_frmSettings, &m_frmMain);
  // Save - Close restarts sampling when there is a period; the close box always does.
  connect(m_frmSettings, &SettingsWindow::saved, this, &KelvorasApp::showSamplingState);
  // By the time destroyed is emitted the window is no longer usable; showSamplingState reads only
  // the cycle.
  connect(m_frmSettings, &QObject::destroyed, this, &KelvorasApp::showSamplingState);
  return *m_frmSettings;
}
