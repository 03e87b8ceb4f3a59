#pragma once

#include "core/clock.h"
#include "core/timer.h"

#include <QObject>
#include <QString>

// The program's clock: MainTimer ticks once a second and TimerCount counts
// the ticks. At the count STime the output switches are disabled and V01 is
// requested; V02, V03 and V04 follow two ticks apart; at STime + 8 the
// automatic print check runs, the count starts again from 0 and the
// switches are enabled.
//
// TimerCount is 16-bit: it never wraps but holds at 32767, where no request
// matches. An STime above 32759 (only a hand-edited settings file gives one)
// is taken as 32759 by the cycle, so the whole cycle fits the count; the
// shared value and the status text keep what was read. The count is the
// cycle's alone: it moves only on the cycle's ticks and its restart.
class SamplingCycle : public QObject {
  Q_OBJECT
public:
  static constexpr int LargestSTime = 32767 - 8;

  // Runs tick() on each of the timer's ticks while it lives. sTime is the
  // shared STime, which the settings write.
  SamplingCycle(const qint16& sTime, Timer& mainTimer, Clock& clock);

  // The only starts and stops of MainTimer; each that changes whether it
  // runs emits runningChanged.
  void tick();                 // MainTimer_Timer
  void start();                // menu Start and the settings window's close box: starts the timer if stopped
  void stop();                 // menu Stop
  void restartFromSettings();  // LoadSettings: when STime > 0, V01 five ticks from now
  bool isRunning() const;
  qint16 TimerCount() const { return m_timerCount; }
  // Seconds from one V01 request to the next: STime, then the 8 ticks of
  // the requests and the cycle's end.
  int periodSeconds() const { return cycleSTime() + 8; }

signals:
  void runningChanged(bool running);
  void statusTextChanged(const QString& text);  // lblZaTimer, e.g. "STime:300  Timer:296"
  // Every tick, after the count moved on: the count and the period it runs in.
  void ticked(int timerCount, int periodSeconds);
  void outputsEnabledChanged(bool enabled);     // frmOutputs
  void valueRequested(int channel);             // cmdV01..cmdV04 (1..4)
  // AutoPrintCheck with the time of day ("hh:mm") taken at the start of the
  // tick; before the count is reset.
  void cycleEnded(const QString& timeText);

private:
  int cycleSTime() const;
  void startTimer();

  const qint16& m_sTime;
  qint16 m_timerCount = 0;
  Timer& m_mainTimer;
  Clock& m_clock;
};
