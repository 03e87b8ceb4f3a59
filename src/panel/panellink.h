#pragma once

#include "core/timer.h"
#include "panel/linkstatus.h"
#include "panel/serialport.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

// One recognised value reply.
struct Reading {
  int probe = 0;    // 1..4: V01..V04
  float value = 0;  // the new Temp(probe)
  QString readout;  // lblTemp<probe>'s text for it
};
Q_DECLARE_METATYPE(Reading)

// Temp(1)..Temp(4) at a V04 reply: one sampling period's values.
using PeriodValues = std::array<float, 4>;

// The command and reply protocol with the panel. A value request sends
// ID + "V0k" + CR and arms the response timeout TimerCom; the receive
// handler joins the characters that come back into lines (CR ends a line,
// LF is dropped) and hands each non-empty line to ParseReply, which stores a
// recognised value in Temp(k) and reports the reading. The output buttons
// send ID + "OkH"/"OkL" + CR. The link holds its state as values: the status
// (what lblPoruka tells), whether each channel has had a value, and whether
// each output is on; the panel window and the web view paint them.
class PanelLink : public QObject {
  Q_OBJECT
public:
  // Lines longer than this cannot be handled; the receive buffer stops
  // growing here.
  static constexpr int MaxLineLength = 32767;
  static constexpr int TimerComMs = 3000;

  // Listens to the port's notifications and to TimerCom's tick.
  PanelLink(SerialPort& port, Timer& timerCom, QObject* parent = nullptr);

  void setId(const QString& id);
  const QString& id() const { return m_id; }
  // The locale of the readouts' decimal separator; the user's by default.
  void setLocale(const QLocale& locale) { m_locale = locale; }

  // k = 1..4: the channel's last value, nothing before its first reply.
  std::optional<float> value(int k) const { return m_value.at(k - 1); }
  float Temp(int k) const { return value(k).value_or(0.0f); }
  QString readout(int k) const;  // lblTemp<k>: the value, "--" before one
  const QString& RxLine() const { return m_rxLine; }
  LinkStatus status() const { return m_status; }
  bool outputOn(int k) const { return m_outputOn.at(k - 1); }  // k = 1..8

  void requestValue(int k);  // cmdV01..cmdV04
  void OnComm();             // receive handler
  void ParseReply(const QString& line);
  void TimerComTick();       // no reply in time
  void clickOutput(int k);   // cmdOut1..cmdOut8

  void showLoaded();     // the panel settings were (re)loaded
  void showPortError();  // the port could not be opened
  // The port has opened: a port error still told from before (a request
  // while it was closed) gives way to Idle, the state of a freshly loaded
  // window; any other status stays.
  void showPortOpen();
  // The panel settings file could not be written: NotSaved, or
  // NotSavedPortError when the port failed to open as well, so that neither
  // failure hides the other.
  void showSettingsNotSaved(bool portFailedToo);

signals:
  void statusChanged(const LinkStatus& status);
  void readingReceived(const Reading& reading);
  // After every V04 reply, asked or not, and its reading: the log line is due.
  void periodCompleted(const PeriodValues& values);
  void outputSwitched(int k, bool on);

private:
  void receiveCharacter(QChar c);
  void setState(LinkState state);   // told, and shading
  void tell(LinkState state);       // told only, on the background shown
  void setStatus(const LinkStatus& status);

  SerialPort& m_port;
  Timer& m_timerCom;
  QString m_id;
  QLocale m_locale;
  std::array<std::optional<float>, 4> m_value;
  QString m_rxLine;
  bool m_rxOverflow = false;  // the line being received outgrew MaxLineLength
  LinkStatus m_status;
  std::array<bool, 8> m_outputOn{};
};
