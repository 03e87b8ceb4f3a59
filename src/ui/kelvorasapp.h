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
#include "print/autoprintflag.h"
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

// The program: its shared state, its windows and the logic behind them, the
// start-up order that creates them, and every connection between windows,
// logic and platform parts. The program runs on Qt's platform parts; tests
// run the same wiring on their own clock, timers, port, pause, dialogs or
// page printer.
//
// The road of one sampling period: MainTimer ticks SamplingCycle; at the
// counts STime..STime+6 it requests V01..V04 through the panel window's
// request command (the path of the hidden cmdV01..cmdV04 too), which reopens
// a lost port and has PanelLink send the request;
// each reply comes in through the serial port's notification into
// PanelLink::ParseReply, which updates Temp(k) and its readout; the V04 reply
// has DailyLog::WriteLog append the day's line and report the file, at which
// the graph view is pointed and whose live refresh reads it into both charts; at STime+8 the
// cycle ends with the automatic print check and starts counting again.
//
// On a screen smaller than the frame's design size every window is built
// smaller by one scale, so that the frame lies wholly on the screen; on a
// screen of the design size or larger the scale is 1.
//
// Windows are created on first use, as each one's creation step expects:
// LoadSettings touches the graph window, the print view and the panel window
// in that order at start-up; the settings window appears with the menu item
// Basic or when the automatic print reads its flag.
class KelvorasApp : public QObject, private SettingsTargets, private AutoPrintFlag {
  Q_OBJECT
public:
  // The parts given take the place of Qt's.
  explicit KelvorasApp(ProgramLocation location, const PlatformParts& given = {},
                       QObject* parent = nullptr);
  ~KelvorasApp() override;

  // The frame's load step, then the frame is shown with its child windows.
  void Main();

  MainWindow& frmMain() { return m_frmMain; }
  Module1& state() { return m_state; }
  SamplingCycle& cycle() { return m_cycle; }
  GraphView& graphView();
  PanelLink& panelLink();
  const WebSide* webSide() const { return m_web.get(); }

private:
  struct Graph;
  struct Print;
  struct Panel;

  void setGraphLegend(const QString& legend) override;
  void setPrintLegend(const QString& legend) override;
  void setValueLabels(const std::array<QString, 4>& labels) override;
  bool isAutoPrintDone() override;
  void setAutoPrintDone() override;

  Graph& Graf1();
  Print& frmAutoPrintGraf1();
  Panel& Panel1();
  SettingsWindow& frmSettings();

  void connectMenus();
  void openBasicSettings();
  void bringSettingsForward();
  void showSamplingState();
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
  std::unique_ptr<Print> m_print;
  std::unique_ptr<Graph> m_graph;
  std::unique_ptr<Panel> m_panel;
  QPointer<SettingsWindow> m_frmSettings;
  QPointer<HelpWindow> m_frmHelp;
  std::unique_ptr<WebSide> m_web;  // only with <name>Web.ini
};
