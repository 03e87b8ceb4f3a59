/*
 * Answers each call with a fresh reading from Qt's clock.
 */
#include "platform/systemclock.h"

QDateTime SystemClock::now() const {
  return QDateTime::currentDateTime();
}

qint64 SystemClock::msecsSinceEpoch() const {
  return QDateTime::currentMSecsSinceEpoch();
}
