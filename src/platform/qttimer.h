#pragma once

#include "core/timer.h"

#include <QTimer>

// An event-loop timer: MainTimer is QtTimer(1000, false), TimerCom
// QtTimer(3000, true). Starting an active timer restarts its interval, so a
// one-shot armed again counts from then.
class QtTimer : public Timer {
public:
  QtTimer(int intervalMilliseconds, bool singleShot, QObject* parent = nullptr);

  void start() override;
  void stop() override;
  bool isActive() const override;

private:
  QTimer m_timer;
};
