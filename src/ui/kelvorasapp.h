#pragma once

#include "core/basicsettings.h"
#include "core/module1.h"
#include "core/programlocation.h"
#include "core/samplingcycle.h"
#include "core/settingseditor.h"
#include "core/settingstargets.h"
#include "core/statusstrip.h"
#include "platform/platformparts.h"
#include "platform/qtplatform.h"
#include "print/autoprintdone.h"
#include "ui/mainwindow.h"
#include "ui/windowplacement.h"

#include <QObject>
#include <QPointer>
#include <memory>

class GraphView;
class GraphWindow;
class HelpWindow;
class PanelLink;
class PanelWindow;
class PrintView;
class SettingsWindow;
class WebSide;

// The program: its shared state, its windows and the logic behind them,
// created in the constructor in the order the frame's load step meets them
// (the graph window, the print view, the panel window), and every connection
// between windows, logic and platform parts. The program runs on Qt's
// platform parts; tests run the same wiring on their own clock, timers,
// port, pause, dialogs or page printer.
//
// One sampling period:
// 1. SamplingCycle::tick runs on every MainTimer tick and counts TimerCount;
//    PanelWindow::setZaTimerText shows the count.
// 2. At the count STime, SamplingCycle::valueRequested(1) reaches
//    KelvorasApp::requestValue (the hidden cmdV01..cmdV04 too):
//    PanelSetup::reopenIfLost opens a lost port again, then
//    PanelLink::requestValue sends ID + "V01" + CR and arms TimerCom.
//    V02, V03 and V04 follow two, four and six ticks later.
// 3. PanelLink::OnComm joins the reply's characters into a line and
//    PanelLink::ParseReply stores the value; PanelLink::readingReceived
//    carries it to PanelWindow::setReadout and the web view, and
//    PanelLink::statusChanged to PanelWindow::setStatus.
// 4. After the V04 reply PanelLink::periodCompleted carries the four values
//    to StatusStrip::setLastReading and DailyLog::WriteLog, which appends
//    the day's line.
// 5. DailyLog::logWritten hands the line written to GraphView::logAppended,
//    which notes it for the day held in memory (HeldDay::appended), and
//    points the graph view at the day's file (GraphView::setLabelGrafSet3);
//    GraphView::C_GrafUpisTrenutni then loads it: HeldDay::GetGraf1 adds
//    the line to the rows held, or reads the file when another program
//    changed it, and the same rows go to the screen chart and to the print
//    view's chart, which draws them only for a page.
// 6. At STime + 8, SamplingCycle::cycleEnded runs
//    PrintRequests::AutoPrintCheck, which reads AutoPrintDone (creating the
//    settings window hidden when there is none) and may print the page once
//    through PrintJob::C_PrintGraf; the count starts again from 0.
//
// On a screen smaller than the frame's design size every window is built
// smaller by one scale, so that the frame lies wholly on the screen; on a
// screen of the design size or larger the scale is 1.
//
// At the start, the rows today's file already holds are charted before the
// first line of this run (a port that does not open yet writes none).
//
// The settings window is created on first use: by the menu item Basic, or
// when the automatic print check reads its flag.
class KelvorasApp : public QObject, private SettingsTargets {
  Q_OBJECT
public:
  // The parts given take the place of Qt's.
  explicit KelvorasApp(ProgramLocation location, const PlatformParts& given = {},
                       QObject* parent = nullptr);
  ~KelvorasApp() override;

  // The frame's load step: its caption; LoadSettings, which hands the
  // legend to the graph window and the print view, restarts the cycle, has
  // the panel window load (panel settings, port) and gives it the labels;
  // today's file charted when there is one; the child windows placed; the
  // web view. Then the frame is shown.
  void Main();
  // Another copy of the program runs from the same file in this folder: the
  // status strip says so for the whole run.
  void tellAnotherCopyRuns();

  MainWindow& frmMain() { return m_frmMain; }
  Module1& state() { return m_state; }
  SamplingCycle& cycle() { return m_cycle; }
  GraphView& graphView();
  PanelLink& panelLink();
  const AutoPrintDone& autoPrintDone() const { return m_autoPrintDone; }
#if KELVORAS_WEB_VIEW
  const WebSide* webSide() const { return m_web.get(); }
#endif

private:
  struct Graph;
  struct Print;
  struct Panel;

  void setGraphLegend(const QString& legend) override;
  void setPrintLegend(const QString& legend) override;
  void loadPanelWindow() override;
  void setValueLabels(const std::array<QString, 4>& labels) override;

  // Created on first use, with the automatic print flag painted on it.
  SettingsWindow& frmSettings();

  void connectGraph();
  void connectPanel();
  void connectMenus();
  void requestValue(int k);
  void openBasicSettings();
  void bringSettingsForward();
  void chartTodaysFile();
  void startWebView();

  ProgramLocation m_location;
  Module1 m_state;
  QtPlatform m_qt;
  const PlatformParts& m_platform;  // every part, Qt's where none was given
  SamplingCycle m_cycle;
  BasicSettings m_basicSettings;
  SettingsEditor m_settingsEditor;
  ScreenFit m_screenFit;  // made before any window is built: they all fit the screen
  MainWindow m_frmMain;
  StatusStrip m_statusStrip;  // what sbStatusBar shows
  AutoPrintDone m_autoPrintDone;
  std::unique_ptr<Print> m_print;
  std::unique_ptr<Graph> m_graph;
  std::unique_ptr<Panel> m_panel;
  bool m_panelLoaded = false;  // Panel1's load step has run
  QPointer<SettingsWindow> m_frmSettings;
  QPointer<HelpWindow> m_frmHelp;
#if KELVORAS_WEB_VIEW
  std::unique_ptr<WebSide> m_web;  // only with <name>Web.ini
#endif
};
