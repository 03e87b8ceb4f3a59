#pragma once

#include "panel/deviceidentity.h"

#include <QString>

// The identity of a Windows COM port from what the Setup API tells of its
// device: the first hardware ID ("USB\VID_0403&PID_6001&REV_0600") and the
// device instance ID ("USB\VID_0403&PID_6001\A50285BI"; FTDI's own bus
// writes "FTDIBUS\VID_0403+PID_6001+A50285BIA\0000"). A USB adapter is known
// by its vendor and product numbers, the interface that carries the port
// (MI_nn) and its serial number; where the driver gives no serial number the
// system has made the instance ID from the adapter's place on the hub, so
// that ID stands for the socket. Anything else (a built-in port, or nothing
// known) is the port's name, which the system binds to one device.
DeviceIdentity windowsPortIdentity(const QString& portName, const QString& hardwareId,
                                   const QString& instanceId);
