/*
 * Relays a QTimer's timeout as the Timer interface's own signal.
 */
#include "platform/qttimer.h"

QtTimer::QtTimer(int intervalMilliseconds, bool singleShot, QObject* parent) : Timer(parent) {
  m_timer.setInterval(intervalMilliseconds);
  m_timer.setSingleShot(singleShot);
  connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
}

void QtTimer::start() {
  // On a running timer this begins the interval afresh.
  m_timer.start();
}

void QtTimer::stop() {
  m_timer.stop();
}

bool QtTimer::isActive() const {
  return m_timer.isActive();
}
