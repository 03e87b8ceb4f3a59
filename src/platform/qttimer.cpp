/*
 * Turns each timeout of a QTimer into a fire() call.
 */
#include "platform/qttimer.h"

QtTimer::QtTimer(int intervalMilliseconds, bool singleShot) {
  m_timer.setInterval(intervalMilliseconds);
  m_timer.setSingleShot(singleShot);
  // The timer is its own context, so the connection ends with it.
  QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { fire(); });
}

void QtTimer::start() {
  m_timer.start();
}

void QtTimer::stop() {
  m_timer.stop();
}

bool QtTimer::isActive() const {
  return m_timer.isActive();
}
