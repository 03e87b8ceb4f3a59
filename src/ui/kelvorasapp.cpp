#include "ui/kelvorasapp.h"

#include "graph/dailylog.h"
#include "graph/graphview.h"
#include "panel/panellink.h"
#include "panel/panelsetup.h"
#include "platform/chartwidget.h"
#include "platform/qtserialport.h"
#include "print/printjob.h"
#include "print/printrequests.h"
#include "ui/graphwindow.h"
#include "ui/helpwindow.h"
#include "ui/panelwindow.h"
#include "ui/printview.h"
#include "ui/settingswindow.h"
#include "ui/windowplacement.h"
#include "web/webside.h"

#include <QAction>

namespace {
constexpr int MainTimerMs = 1000;
}

// The graph window Graf1 with its chart and the logic behind it.
struct KelvorasApp::Graph {
  Graph(KelvorasApp& app, Chart& printChart)
      : window(new GraphWindow(&app.m_frmMain)),
        view(app.m_state, window->chtGraf1(), printChart, app.m_dialogs) {
    window->setView(view);
  }
  GraphWindow* window;  // owned by the frame
  GraphView view;
};

// The print view frmAutoPrintGraf1, the print job and the print requests.
struct KelvorasApp::Print {
  explicit Print(KelvorasApp& app)
      : job(view, app.m_pagePrinter, app.m_clock, app.m_pause),
        requests(app.m_state, job, app.m_dialogs, app, [&app] { app.m_frmMain.setEnabled(true); }) {
    app.m_pagePrinter.setPageSource(&view);
    QObject::connect(&view, &PrintView::printCommand, &view, [this] { job.C_Print(); });
  }
  PrintView view;
  PrintJob job;
  PrintRequests requests;
};

// The panel window Panel1 with its serial port, the panel protocol, the
// panel settings and the daily log that follows every V04 reply.
struct KelvorasApp::Panel {
  explicit Panel(KelvorasApp& app)
      : window(new PanelWindow(&app.m_frmMain)),
        port(app.m_location.folder()),
        timerCom(PanelLink::TimerComMs, true),
        link(port, timerCom),
        setup(link, port, app.m_pause, app.m_location.panelIniPath()),
        log(app.m_location, app.m_clock, app.Graf1().view) {}
  PanelWindow* window;  // owned by the frame
  QtSerialPort port;
  QtTimer timerCom;
  PanelLink link;
  PanelSetup setup;
  DailyLog log;
};

KelvorasApp::KelvorasApp(ProgramLocation location, QObject* parent)
    : KelvorasApp(std::move(location), nullptr, parent) {}

KelvorasApp::KelvorasApp(ProgramLocation location, Dialogs& dialogs, QObject* parent)
    : KelvorasApp(std::move(location), &dialogs, parent) {}

KelvorasApp::KelvorasApp(ProgramLocation location, Dialogs* dialogs, QObject* parent)
    : QObject(parent),
      m_location(std::move(location)),
      m_mainTimer(MainTimerMs, false),
      m_cycle(m_state, m_mainTimer, m_clock),
      m_basicSettings(m_state, m_location, m_cycle, *this),
      m_pagePrinter(m_location.printFolder()),
      m_qtDialogs(m_pagePrinter.printer()),
      m_dialogs(dialogs ? *dialogs : m_qtDialogs),
      m_settingsEditor(m_state, m_basicSettings, m_mainTimer,
                       [this](bool enabled) { m_frmMain.setEnabled(enabled); }, m_dialogs) {
  m_qtDialogs.setParentWindow(&m_frmMain);
  connect(&m_statusStrip, &StatusStrip::textChanged, &m_frmMain, &MainWindow::setStatusText);
  connect(&m_frmMain, &MainWindow::closeRefused, this, &KelvorasApp::bringSettingsForward);
  connectMenus();
}

KelvorasApp::~KelvorasApp() {
  delete m_frmSettings;
  delete m_frmHelp;
}

void KelvorasApp::Main() {
  m_frmMain.setProgramName(m_location.name());
  m_basicSettings.LoadSettings();
  showSamplingState();
  m_frmMain.placeChildren(Panel1().window, Graf1().window);
  startWebView();
  m_frmMain.show();
}

void KelvorasApp::connectMenus() {
  connect(&m_frmMain, &MainWindow::basicRequested, this, &KelvorasApp::openBasicSettings);
  connect(&m_frmMain, &MainWindow::panel1Requested, this,
          [this] { Panel1().window->showSettingsFrame(); });
  connect(&m_frmMain, &MainWindow::printerRequested, this,
          [this] { frmAutoPrintGraf1().requests.ChoosePrinter(); });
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
  connect(&m_cycle, &SamplingCycle::cycleEnded, this,
          [this](const QString& now) { frmAutoPrintGraf1().requests.AutoPrintCheck(now); });
}

// The read-only web view and metrics, started only when <name>Web.ini
// exists; it watches the panel link, the cycle and the log, and changes nothing.
void KelvorasApp::startWebView() {
  Panel& panel = Panel1();
  m_web = WebSide::startIfConfigured(
      m_location, {m_state, panel.link, panel.setup, m_cycle, Graf1().view, m_clock},
      [this](const QString& notice) { m_statusStrip.setWebView(notice); });
}

void KelvorasApp::openBasicSettings() {
  m_cycle.stop();
  showSamplingState();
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

void KelvorasApp::showSamplingState() { m_statusStrip.setSamplingStopped(!m_cycle.isRunning()); }

void KelvorasApp::setGraphLegend(const QString& legend) {
  Graf1().window->setLegendText(legend);
}

void KelvorasApp::setPrintLegend(const QString& legend) {
  frmAutoPrintGraf1().view.setLegendText(legend);
}

void KelvorasApp::setValueLabels(const std::array<QString, 4>& labels) {
  PanelWindow& window = *Panel1().window;
  for (int k = 1; k <= 4; ++k) window.setValueLabel(k, labels[k - 1]);
}

bool KelvorasApp::isAutoPrintDone() {
  return frmSettings().isAutoPrintDone();
}

void KelvorasApp::setAutoPrintDone() {
  frmSettings().setAutoPrintDone(true);
}

KelvorasApp::Graph& KelvorasApp::Graf1() {
  if (!m_graph) {
    Chart& printChart = frmAutoPrintGraf1().view.chtPrintGraf1();
    m_graph = std::make_unique<Graph>(*this, printChart);
    GraphView& view = m_graph->view;
    connect(&view, &GraphView::printFileLabelChanged, &frmAutoPrintGraf1().view,
            &PrintView::setFileLabel);
    connect(&view, &GraphView::fileLabelsChanged, &m_statusStrip,
            [this, &view] { m_statusStrip.setShownFile(view.LabelGrafSet3()); });
    connect(&view, &GraphView::fileUnreadable, &m_statusStrip, &StatusStrip::setFileUnreadable);
    connect(m_graph->window, &GraphWindow::printRequested, this,
            [this] { frmAutoPrintGraf1().job.C_PrintGraf(); });
  }
  return *m_graph;
}

KelvorasApp::Print& KelvorasApp::frmAutoPrintGraf1() {
  if (!m_print) m_print = std::make_unique<Print>(*this);
  return *m_print;
}

KelvorasApp::Panel& KelvorasApp::Panel1() {
  if (m_panel) return *m_panel;
  m_panel = std::make_unique<Panel>(*this);
  Panel& panel = *m_panel;
  PanelWindow* window = panel.window;

  connect(&panel.link, &PanelLink::statusChanged, window, &PanelWindow::setStatus);
  connect(&panel.link, &PanelLink::readoutChanged, window, &PanelWindow::setReadout);
  connect(&panel.link, &PanelLink::outputChanged, window, &PanelWindow::setOutputColour);
  connect(&panel.link, &PanelLink::v04Received, this, [this, &panel] {
    panel.log.WriteLog({panel.link.Temp(1), panel.link.Temp(2), panel.link.Temp(3),
                        panel.link.Temp(4)});
    // The daily log has just pointed the graph at the day's file.
    m_statusStrip.setTodaysFile(Graf1().view.LabelGrafSet3());
  });
  connect(&panel.setup, &PanelSetup::settingsLoaded, window, [window](const PanelSettings& s) {
    window->setSettingsFields({s.Com, s.Baud, s.ID, s.Naziv, s.OutLabel});
    window->setPanelLabel(s.Naziv);
    for (int k = 1; k <= 8; ++k) window->setOutputCaption(k, s.OutLabel[k - 1]);
  });
  connect(window, &PanelWindow::outputClicked, &panel.link, &PanelLink::clickOutput);
  connect(window, &PanelWindow::valueCommandTriggered, &panel.link, &PanelLink::requestValue);
  connect(window, &PanelWindow::printCommandTriggered, this,
          [this] { frmAutoPrintGraf1().requests.Command2(); });
  connect(window, &PanelWindow::saveCloseClicked, this, [&panel, window] {
    const PanelSettingsFields f = window->settingsFields();
    window->hideSettingsFrame();
    panel.setup.saveClose({f.com, f.baud, f.id, f.naziv, f.outLabels});
  });

  connect(&m_cycle, &SamplingCycle::statusTextChanged, window, &PanelWindow::setZaTimerText);
  connect(&m_cycle, &SamplingCycle::outputsEnabledChanged, window,
          &PanelWindow::setOutputsEnabled);
  connect(&m_cycle, &SamplingCycle::valueRequested, &panel.link, [&panel](int k) {
    panel.setup.reopenIfLost();
    panel.link.requestValue(k);
  });

  panel.setup.load();
  return panel;
}

SettingsWindow& KelvorasApp::frmSettings() {
  if (m_frmSettings) return *m_frmSettings;
  m_frmSettings = new SettingsWindow(m_settingsEditor);
  // Always above the frame that it holds disabled.
  setTransientOwner(m_frmSettings, &m_frmMain);
  // Save - Close restarts sampling when there is a period; the close box always does.
  connect(m_frmSettings, &SettingsWindow::saved, this, &KelvorasApp::showSamplingState);
  connect(m_frmSettings, &QObject::destroyed, this, &KelvorasApp::showSamplingState);
  return *m_frmSettings;
}
