#include "core/samplingcycle.h"

#include <algorithm>

SamplingCycle::SamplingCycle(Module1& state, Timer& mainTimer, Clock& clock)
    : m_state(state), m_mainTimer(mainTimer), m_clock(clock) {
  m_mainTimer.setTimeoutHandler([this] { tick(); });
}

int SamplingCycle::cycleSTime() const {
  return std::min<int>(m_state.STime, LargestSTime);
}

void SamplingCycle::tick() {
  const QString timeText = m_clock.now().toString(QStringLiteral("HH:mm"));
  if (m_state.TimerCount < 32767) ++m_state.TimerCount;
  emit statusTextChanged(QStringLiteral("STime:%1  Timer:%2").arg(m_state.STime).arg(m_state.TimerCount));

  // In int, so STime + 8 cannot overflow.
  const int count = m_state.TimerCount;
  const int sTime = cycleSTime();
  if (count == sTime) {
    emit outputsEnabledChanged(false);
    emit valueRequested(1);
  } else if (count == sTime + 2) {
    emit valueRequested(2);
  } else if (count == sTime + 4) {
    emit valueRequested(3);
  } else if (count == sTime + 6) {
    emit valueRequested(4);
  } else if (count == sTime + 8) {
    // The print check may pause and handle a nested tick; the reset below
    // still follows it.
    emit cycleEnded(timeText);
    m_state.TimerCount = 0;
    emit outputsEnabledChanged(true);
  }
}

void SamplingCycle::start() {
  if (!m_mainTimer.isActive()) m_mainTimer.start();
}

void SamplingCycle::stop() {
  if (m_mainTimer.isActive()) m_mainTimer.stop();
}

void SamplingCycle::restartFromSettings() {
  if (m_state.STime <= 0) return;
  m_state.TimerCount = qint16(cycleSTime() - 5);
  m_mainTimer.start();
}

bool SamplingCycle::isRunning() const {
  return m_mainTimer.isActive();
}
