#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The settings text of a serial port, "<speed>,n,8,1": the link always runs
// 8 data bits, no parity and 1 stop bit, so only the speed varies.
namespace LineSettings {

// Line speeds that a settings text may name: those the serial control offers
// (110 to 256000, 14400, 28800, 56000, 128000 and 256000 among them) and the
// faster standard ones. Whether the device's driver can set a speed shows
// when the port opens.
const QList<qint32>& lineSpeeds();

// The speed the text names; a malformed text or another speed throws
// SerialPortError.
qint32 lineSpeed(const QString& settings);

}  // namespace LineSettings
