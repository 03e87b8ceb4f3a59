/*
 * Reads the speed from a settings text in two steps: the whole form is matched first, then the
 * number is looked up in a fixed list.
 */
#include "platform/linesettings.h"

#include "panel/serialport.h"

#include <QRegularExpression>

namespace LineSettings {

const QList<qint32>& lineSpeeds() {
  static const QList<qint32> rates = {110,    300,    600,    1200,   2400,   4800,   9600,
                                      14400,  19200,  28800,  38400,  56000,  57600,  115200,
                                      128000, 230400, 256000, 460800, 921600};
  return rates;
}

qint32 lineSpeed(const QString& settings) {
  // Seven digits at most keep toInt() from overflowing. "9600, N, 8, 1" gives 9600; "9601,n,8,1"
  // matches here but fails at the list.
  static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,7})\\s*,\\s*[nN]\\s*,\\s*8\\s*,\\s*1\\s*$"));
  const QRegularExpressionMatch match = form.match(settings);
  if (!match.hasMatch()) throw SerialPortError("malformed settings");
  const qint32 speed = match.captured(1).toInt();
  if (!lineSpeeds().contains(speed)) throw SerialPortError("not a line speed of the serial control");
  return speed;
}

}  // namespace LineSettings
