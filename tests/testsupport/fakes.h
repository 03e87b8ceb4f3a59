#pragma once

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/eventpause.h"
#include "core/timer.h"
#include "panel/portinfo.h"
#include "panel/serialport.h"
#include "print/pageprinter.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

// Test doubles of the small interfaces the logic receives.

class FakeClock : public Clock {
public:
  explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 0)))
      : m_now(std::move(start)) {}
  QDateTime now() const override {
    const QDateTime t = m_now;
    if (m_onRead) m_onRead();
    return t;
  }
  void set(const QDateTime& t) { m_now = t; }
  void advanceSeconds(qint64 s) { m_now = m_now.addSecs(s); }
  // Runs after every reading of the clock (for a midnight between two readings).
  void setOnRead(std::function<void()> f) { m_onRead = std::move(f); }

private:
  QDateTime m_now;
  std::function<void()> m_onRead;
};

class FakeTimer : public Timer {
public:
  void start() override { m_active = true; ++m_starts; }
  void stop() override { m_active = false; }
  bool isActive() const override { return m_active; }
  // Delivers one tick, as the event loop would when the interval has passed.
  void tick() { emit timeout(); }
  int starts() const { return m_starts; }

private:
  bool m_active = false;
  int m_starts = 0;
};

// The refresh timer of a program whose event loop is free between any two
// events: it is never pending, so every live refresh runs at once.
class FreeLoopTimer : public Timer {
public:
  void start() override {}
  void stop() override {}
  bool isActive() const override { return false; }
};

// Runs a callback in place of the events that would be handled during the
// pause, and ends as `end` says (Closing: the program was closed meanwhile).
class FakePause : public EventPause {
public:
  End pause(int milliseconds) override {
    m_pauses.append(milliseconds);
    if (m_during) m_during();
    return end;
  }
  End end = End::Elapsed;
  void setDuring(std::function<void()> f) { m_during = std::move(f); }
  const QList<int>& pauses() const { return m_pauses; }

private:
  QList<int> m_pauses;
  std::function<void()> m_during;
};

class FakeDialogs : public Dialogs {
public:
  bool askYesNo(const QString& title, const QString& text) override {
    asked.append(title + "|" + text);
    return answerYes;
  }
  void warn(const QString& title, const QString& text) override {
    warnings.append(title + "|" + text);
  }
  QString openFile(const QString& title, const QString& startFolder, const QString& filter) override {
    openRequests.append(title + "|" + startFolder + "|" + filter);
    return fileToOpen;
  }
  bool choosePrinter() override {
    ++printerDialogs;
    return confirmPrinter;
  }

  bool answerYes = false;
  QString fileToOpen;
  bool confirmPrinter = false;
  QStringList asked, warnings, openRequests;
  int printerDialogs = 0;
};

// A printer that keeps no page: it counts the pages asked of it, and runs
// onPrint at each, with the page's time of printing, while the print view
// stands as printed (what a test wants of the view it takes there). A page
// goes to the printer `name` (or into the file `name` with intoFile), or,
// when it does not succeed, nowhere for `failure`.
class FakePagePrinter : public PagePrinter {
public:
  PageOutcome printPage(const QDateTime& printed) override {
    ++pages;
    if (onPrint) onPrint(printed);
    if (!succeed) return PageOutcome::failed(failure);
    return intoFile ? PageOutcome::keptAs(name) : PageOutcome::printedOn(name);
  }
  QString pageFolder() const override { return intoFile ? folder : QString(); }

  int pages = 0;
  bool succeed = true;
  bool intoFile = false;
  QString name = QStringLiteral("Counter");
  QString folder;  // where pages go with intoFile
  QString failure = QStringLiteral("printer Counter failed");
  std::function<void(const QDateTime& printed)> onPrint;
};

// A serial port with a scripted far end: what the program writes is kept in
// written(); receive() queues characters and raises the notification.
class FakeSerialPort : public SerialPort {
public:
  void setCommPort(qint16 port) override;
  void setSettings(const QString& settings) override;
  void setDTREnable(bool enable) override { dtr = enable; }
  void setRTSEnable(bool enable) override { rts = enable; }
  void setRThreshold(qint16 threshold) override { rThreshold = threshold; }
  void setInputLen(qint16 length) override { inputLen = length; }
  void setPortOpen(bool open) override;
  bool portOpen() const override { return m_open; }
  void output(const QByteArray& text) override;
  QByteArray input() override;
  int inBufferCount() const override { return int(m_in.size()); }
  int commEvent() const override { return m_commEvent; }
  // "COM<n>" once a number is set.
  QString devicePath() const override {
    return commPort ? QStringLiteral("COM%1").arg(*commPort) : QString();
  }

  // Far end.
  void receive(const QByteArray& bytes, int commEvent = CommEventReceive);
  QByteArray takeWritten() { return std::exchange(m_written, {}); }
  const QByteArray& written() const { return m_written; }

  bool failOpen = false;    // opening throws, as for a missing device
  bool failOutput = false;  // output throws even when open
  std::optional<qint16> commPort;
  QString settings;
  bool dtr = true, rts = true;
  qint16 rThreshold = 0, inputLen = 0;
  int opens = 0, closes = 0;

private:
  bool m_open = false;
  int m_commEvent = 0;
  QByteArray m_in;
  QByteArray m_written;
};

// The device behind every path is `device`; the paths asked about are kept.
class FakePortInfo : public PortInfo {
public:
  std::optional<DeviceIdentity> identify(const QString& devicePath) override {
    asked.append(devicePath);
    return device;
  }

  std::optional<DeviceIdentity> device = DeviceIdentity{};
  QStringList asked;
};
