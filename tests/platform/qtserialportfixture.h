#pragma once

#include "platform/qtserialport.h"
#include "qtserialportpty.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A port whose number 7 names a pseudo-terminal through a link COM7 in a
// temporary folder; the test holds the pseudo-terminal's master end.
inline constexpr qint16 PtyPort = 7;

class QtSerialPortTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(pty.isValid());
    ASSERT_TRUE(QDir().mkpath(devRoot()));
    ASSERT_TRUE(QFile::link(pty.slavePath(), dir.filePath(QStringLiteral("COM7"))));
    // An empty stand-in for /dev, so no test ever reaches a real device.
    port = std::make_unique<QtSerialPort>(PortLocator(dir.path(), devRoot()));
  }

  QString devRoot() const { return dir.filePath(QStringLiteral("dev")); }

  void configure(qint16 number = PtyPort, const QString& settings = QStringLiteral("9600,n,8,1")) {
    port->setCommPort(number);
    port->setSettings(settings);
    port->setDTREnable(false);
    port->setRTSEnable(false);
    port->setRThreshold(1);
    port->setInputLen(1);
  }

  void open() {
    configure();
    port->setPortOpen(true);
  }

  QTemporaryDir dir;
  TestPty pty;
  std::unique_ptr<QtSerialPort> port;
};
