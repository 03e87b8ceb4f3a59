/*
 * Each timeout of the main timer moves a counted cycle one step: outputs off, four value requests
 * two ticks apart, then the end signal and a count of 0. stop() keeps the count, so start() goes
 * on from it, while restartFromSettings() moves it to just before the first request.
 */
#include "core/samplingcycle.h"

#include <algorithm>

SamplingCycle::SamplingCycle(const qint16& sTime, Timer& mainTimer, Clock& clock)
    : m_sTime(sTime), m_mainTimer(mainTimer), m_clock(clock) {
  connect(&m_mainTimer, &Timer::timeout, this, &SamplingCycle::tick);
}

int SamplingCycle::cycleSTime() const {
  return std::min<int>(m_sTime, LargestSTime);
}

void SamplingCycle::tick() {
  const QString timeText = m_clock.now().toString(QStringLiteral("HH:mm"));
  if (m_timerCount < 32767) ++m_timerCount;
  emit statusTextChanged(QStringLiteral("STime:%1  Timer:%2").arg(m_sTime).arg(m_timerCount));
  emit ticked(m_timerCount, periodSeconds());

  // In int, so STime + 8 cannot overflow.
  const int count = m_timerCount;
  // Read anew on each tick, so a changed setting moves the request counts at once.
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
    m_timerCount = 0;
    emit outputsEnabledChanged(true);
  }
}

void SamplingCycle::start() {
  if (!m_mainTimer.isActive()) startTimer();
}

void SamplingCycle::stop() {
  if (!m_mainTimer.isActive()) return;
  m_mainTimer.stop();
  emit runningChanged(false);
}

void SamplingCycle::restartFromSettings() {
  if (m_sTime <= 0) return;
  // With STime 300 the count becomes 295 and the fifth tick requests channel 1. A small STime
  // starts below zero: 1 gives -4, still five ticks away.
  m_timerCount = qint16(cycleSTime() - 5);
  startTimer();
}

// Starts the interval anew; told only when the timer was stopped.
void SamplingCycle::startTimer() {
  const bool wasRunning = m_mainTimer.isActive();
  m_mainTimer.start();
  if (!wasRunning) emit runningChanged(true);
}

bool SamplingCycle::isRunning() const {
  return m_mainTimer.isActive();
}
