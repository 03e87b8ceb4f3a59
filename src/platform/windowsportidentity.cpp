/*
 * Picks the USB numbers out of both ID strings with one pattern, then settles on a serial number
 * or, failing that, the socket; without both numbers only the port name counts.
 */
#include "platform/windowsportidentity.h"

#include <QRegularExpression>

namespace {

QString idField(const QString& ids, const char* name) {
  const QRegularExpression field(QStringLiteral("(?:^|[\\\\&+])%1_([0-9A-Fa-f]+)").arg(QLatin1String(name)));
  return field.match(ids).captured(1).toLower();
}

}  // namespace

DeviceIdentity windowsPortIdentity(const QString& portName, const QString& hardwareId,
                                   const QString& instanceId) {
  DeviceIdentity identity;
  // The hardware ID stands first, so its fields win; the instance ID fills in only what it lacks.
  const QString ids = hardwareId + QLatin1Char('\\') + instanceId;
  identity.usbVendor = idField(ids, "VID");
  identity.usbProduct = idField(ids, "PID");
  if (identity.usbVendor.isEmpty() || identity.usbProduct.isEmpty()) {
    identity = {};
    identity.boundName = portName.toUpper();
    return identity;
  }
  identity.usbInterface = idField(ids, "MI");
  const QStringList parts = instanceId.split(QLatin1Char('\\'));
  // FTDI's bus: the serial number follows the product number, with the
  // letter of the adapter's port after it.
  static const QRegularExpression ftdiSerial(QStringLiteral("\\+PID_[0-9A-Fa-f]+\\+([^\\\\+]+)$"));
  // An ID without a second part gives an empty string here, which never matches;
  // VID_0403+PID_6001+A50285BIA yields A50285BIA.
  const QRegularExpressionMatch ftdi = ftdiSerial.match(parts.value(1));
  if (ftdi.hasMatch()) {
    identity.usbSerial = ftdi.captured(1);
  } else if (parts.size() == 3 && !parts[2].contains(QLatin1Char('&'))) {
    identity.usbSerial = parts[2];
  } else {
    identity.usbSocket = instanceId.toUpper();
  }
  return identity;
}
