#pragma once

#include <QRect>

class Clock;
class Dialogs;
class EventPause;
class PagePrinter;
class PortInfo;
class SerialPort;
class Timer;

// The platform parts the program reaches through its small interfaces. A
// part left empty is Qt's (QtPlatform fills it in); tests give their own
// clock, timers, port, pause, dialogs or page printer in its place.
struct PlatformParts {
  Clock* clock = nullptr;
  Timer* mainTimer = nullptr;  // MainTimer: 1000 ms, periodic
  Timer* timerCom = nullptr;   // TimerCom: 3000 ms, one-shot
  Timer* refreshTimer = nullptr;  // 0 ms, one-shot: the event loop's next free moment
  Timer* stripClock = nullptr;  // 10 000 ms, periodic: the status strip's time while sampling is stopped
  SerialPort* port = nullptr;  // MSComm1
  PortInfo* portInfo = nullptr;  // which device stands behind the port's path
  EventPause* pause = nullptr;  // the pauses that handle pending events
  Dialogs* dialogs = nullptr;   // boxes, the open-file and the printer dialog
  PagePrinter* pagePrinter = nullptr;
  QRect screenArea = QRect();  // where windows go: the primary screen's available area when empty
};
