#pragma once

#include <QString>
#include <QtGlobal>

// What tells one serial device from another, as far as the system can tell.
// Only one group of fields is filled, by the kind of device.
struct DeviceIdentity {
  // A USB adapter: its vendor and product numbers, its serial number and the
  // interface that carries the port (one adapter may carry several). An
  // adapter without a serial number is known by the USB socket it is
  // plugged into instead, so that two alike adapters are still told apart.
  QString usbVendor;
  QString usbProduct;
  QString usbSerial;
  QString usbInterface;
  QString usbSocket;  // only when there is no serial number

  // Any other device (a built-in port, a pseudo-terminal): the device node
  // itself, by its device number and a serial that stays the node's for as
  // long as it exists. Such a device has nothing that outlives its node, so
  // a node made anew is another device, even under the same name and
  // number: a pseudo-terminal that went away and whose number another
  // program's pseudo-terminal took is not the panel that was there.
  quint64 deviceNumber = 0;
  quint64 nodeSerial = 0;

  // Where the system itself binds a port's name to one device (the COM
  // names on Windows): that name.
  QString boundName;

  bool operator==(const DeviceIdentity&) const = default;
};
