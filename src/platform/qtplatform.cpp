/*
 * Builds Qt's adapter for each part, then fills one table that points to the given part or, where
 * none is given, to the adapter held here.
 */
#include "platform/qtplatform.h"

#include "panel/panellink.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
template <class Part>
Part* givenOr(Part* given, Part& own) {
  // Callers name Part themselves, since an interface pointer and a derived adapter would deduce
  // two different types.
  return given ? given : &own;
}

QRect givenOrPrimaryScreen(const QRect& given) {
  // An empty rectangle counts as not given; without a primary screen the result stays empty.
  if (!given.isEmpty()) return given;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}
}  // namespace

// Members are built in the order the class declares them: m_pagePrinter must precede m_dialogs,
// which keeps a reference to its printer.
QtPlatform::QtPlatform(const ProgramLocation& location, const PlatformParts& given)
    : m_mainTimer(MainTimerMs, false),
      m_timerCom(PanelLink::TimerComMs, true),
      m_refreshTimer(0, true),
      m_stripClock(StripClockMs, false),
      m_port(PortLocator(location.folder())),
      m_pagePrinter(location.printFolder()),
      m_dialogs(m_pagePrinter.printer()),
      m_parts{givenOr<Clock>(given.clock, m_clock),
              givenOr<Timer>(given.mainTimer, m_mainTimer),
              givenOr<Timer>(given.timerCom, m_timerCom),
              givenOr<Timer>(given.refreshTimer, m_refreshTimer),
              givenOr<Timer>(given.stripClock, m_stripClock),
              givenOr<SerialPort>(given.port, m_port),
              givenOr<PortInfo>(given.portInfo, m_portInfo),
              givenOr<EventPause>(given.pause, m_pause),
              givenOr<Dialogs>(given.dialogs, m_dialogs),
              givenOr<PagePrinter>(given.pagePrinter, m_pagePrinter),
              givenOrPrimaryScreen(given.screenArea)} {}
