#pragma once

#include "core/programlocation.h"
#include "platform/platformparts.h"
#include "platform/qtdialogs.h"
#include "platform/qteventpause.h"
#include "platform/qtpageprinter.h"
#include "platform/systemportinfo.h"
#include "platform/systemserialport.h"
#include "platform/qttimer.h"
#include "platform/systemclock.h"

#include <QWidget>

class PageSource;

// Qt's adapters of every platform part, for the program in one location.
// Where a part is given, the given one is used and Qt's stays idle.
class QtPlatform {
public:
  static constexpr int MainTimerMs = 1000;
  static constexpr int StripClockMs = 10000;

  QtPlatform(const ProgramLocation& location, const PlatformParts& given);

  // Every part: the given ones, and Qt's for the rest.
  const PlatformParts& parts() const { return m_parts; }

  // Qt's boxes and dialogs stand over the frame.
  void setParentWindow(QWidget* frame) { m_dialogs.setParentWindow(frame); }
  // What Qt's page printer prints: the print view, made after the platform.
  void setPageSource(PageSource* page) { m_pagePrinter.setPageSource(page); }

private:
  SystemClock m_clock;
  QtTimer m_mainTimer;
  QtTimer m_timerCom;
  QtTimer m_refreshTimer;
  QtTimer m_stripClock;
  SystemSerialPort m_port;
  SystemPortInfo m_portInfo;
  QtEventPause m_pause;
  QtPagePrinter m_pagePrinter;
  QtDialogs m_dialogs;
  PlatformParts m_parts;
};
