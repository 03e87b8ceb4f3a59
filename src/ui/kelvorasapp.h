#pragma once

#include "core/basicsettings.h"
#include "core/module1.h"
#include "core/programlocation.h"
#include "core/samplingcycle.h"
#include "core/settingseditor.h"
#include "core/settingstargets.h"
#include "core/statusstrip.h"
#include "platform/qtdialogs.h"
#include "platform/qteventpause.h"
#include "platform/qtpageprinter.h"
#include "platform/qttimer.h"
#include "platform/systemclock.h"
#include "print/autoprintflag.h"
#include "ui/mainwindow.h"

#include <QObject>
#include <QPointer>
#include <memory>

class GraphWindow;
class HelpWindow;
class PanelWindow;
class PrintView;
class SettingsWindow;
class WebSide;

// The program: its shared state, its windows and the logic behind them, and
// the start-up order that creates them.
//
// The road of one sampling period: MainTimer ticks SamplingCycle; at the
// counts STime..STime+6 it asks the panel window's PanelLink for V01..V04;
// each reply comes in through the serial port's notification into
// PanelLink::ParseReply, which updates Temp(k) and its readout; the V04 reply
// has DailyLog::WriteLog append the day's line and point the graph view at
// the file, whose live refresh reads it into both charts; at STime+8 the
// cycle ends with the automatic print check and starts counting again.
//
// Windows are created on first use, as each one's creation step expects:
// LoadSettings touches the graph window, the print view and the panel window
// in that order at start-up; the settings window appears with the menu item
// Basic or when the automatic print reads its flag.
class KelvorasApp : public QObject, private SettingsTargets, private AutoPrintFlag {
  Q_OBJECT
public:
  explicit KelvorasApp(ProgramLocation location, QObject* parent = nullptr);
  // The operator's boxes and file dialogs go to the given dialogs instead of
  // Qt's, so tests answer them.
  KelvorasApp(ProgramLocation location, Dialogs& dialogs, QObject* parent = nullptr);
  ~KelvorasApp() override;

  // The frame's load step, then the frame is shown with its child windows.
  void Main();

  MainWindow& frmMain() { return m_frmMain; }
  Module1& state() { return m_state; }
  SamplingCycle& cycle() { return m_cycle; }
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

  KelvorasApp(ProgramLocation location, Dialogs* dialogs, QObject* parent);

  void connectMenus();
  void openBasicSettings();
  void bringSettingsForward();
  void showSamplingState();
  void startWebView();

  ProgramLocation m_location;
  Module1 m_state;
  SystemClock m_clock;
  QtEventPause m_pause;
  QtTimer m_mainTimer;
  SamplingCycle m_cycle;
  BasicSettings m_basicSettings;
  QtPagePrinter m_pagePrinter;
  QtDialogs m_qtDialogs;
  Dialogs& m_dialogs;  // m_qtDialogs unless others were given
  SettingsEditor m_settingsEditor;
  MainWindow m_frmMain;
  StatusStrip m_statusStrip;  // what sbStatusBar shows
  std::unique_ptr<Print> m_print;
  std::unique_ptr<Graph> m_graph;
  std::unique_ptr<Panel> m_panel;
  QPointer<SettingsWindow> m_frmSettings;
  QPointer<HelpWindow> m_frmHelp;
  std::unique_ptr<WebSide> m_web;  // only with <name>Web.ini
};
