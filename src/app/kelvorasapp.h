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
// One sampling period, station by station: the class, and the signal that
// carries the period on.
//  1. tick:        SamplingCycle::tick on MainTimer; ticked(count, period) to the strip, statusTextChanged to Panel1
//  2. request:     SamplingCycle::valueRequested(k) at STime, +2, +4, +6; PanelLink::requestValue sends "Vk"
//  3. reply:       SerialPort::OnComm to PanelLink::OnComm, which joins the characters into a line for ParseReply
//  4. reading:     PanelLink::readingReceived(Reading) to Panel1's readout and the web view
//  5. period:      PanelLink::periodCompleted(PeriodValues) after V04 to the strip and DailyLog::WriteLog
//  6. log line:    DailyLog::logWritten(LogWrite) to the strip's today's file and GraphView::followLog
//  7. held day:    HeldDay::appended notes the line; HeldDay::GetGraf1 returns the rows (calls, no signal)
//  8. charts:      GraphView::C_GrafUpisTrenutni gives both charts the rows; printFileLabelChanged to the print view
//  9. web facts:   WebSide keeps in WebSnapshot what readingReceived, statusChanged and logWritten tell
// 10. print check: SamplingCycle::cycleEnded(time) at STime + 8 to PrintRequests::AutoPrintCheck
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
