#pragma once

#include <QSerialPort>

// Takes an exclusive advisory lock on the device of an open port, on the device
// itself rather than on a lock file named after one of its names, so two
// programs never share a port whatever link each reaches it by (root is not
// held back by a terminal's exclusive mode, so the lock is what holds). The
// lock goes with the device's closing. False when another holder has it.
// On Windows a COM port is opened exclusively by the system already.
bool lockDeviceExclusively(QSerialPort& port);
