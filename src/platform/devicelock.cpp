/*
 * Takes the lock with a non-blocking flock, so a held device fails at once.
 */
#include "platform/devicelock.h"

#ifdef Q_OS_WIN

bool lockDeviceExclusively(QSerialPort&) { return true; }

#else

#include <sys/file.h>

bool lockDeviceExclusively(QSerialPort& port) {
  return ::flock(port.handle(), LOCK_EX | LOCK_NB) == 0;
}

#endif
