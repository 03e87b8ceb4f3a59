#pragma once

// The panel's serial port of this system: the program's own on Win32's
// communications calls on Windows, where Qt's serial port is not built;
// Qt's elsewhere.
#ifdef _WIN32
#include "platform/win32serialport_windows.h"
using SystemSerialPort = Win32SerialPort;
#else
#include "platform/qtserialport.h"
using SystemSerialPort = QtSerialPort;
#endif
