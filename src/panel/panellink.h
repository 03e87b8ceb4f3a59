#pragma once

#include "core/colours.h"
#include "core/timer.h"
#include "panel/serialport.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <array>

// The command and reply protocol with the panel. A value request sends
// ID + "V0k" + CR and arms the response timeout TimerCom; the receive
// handler joins the characters that come back into lines (CR ends a line,
// LF is dropped) and hands each non-empty line to ParseReply, which stores a
// recognised value in Temp(k) and shows it. The output buttons send
// ID + "OkH"/"OkL" + CR. The link also holds what the panel window shows:
// the status line lblPoruka, the four readouts and the output colours.
class PanelLink : public QObject {
  Q_OBJECT
public:
  // Lines longer than this cannot be handled; the receive buffer stops
  // growing here.
  static constexpr int MaxLineLength = 32767;
  static constexpr int TimerComMs = 3000;

  // Installs itself as the port's receive handler and as TimerCom's tick.
  PanelLink(SerialPort& port, Timer& timerCom, QObject* parent = nullptr);
  ~PanelLink() override;  // takes its handlers back from the port and the timer

  void setId(const QString& id);
  const QString& id() const { return m_id; }
  // The locale of the readouts' decimal separator; the user's by default.
  void setLocale(const QLocale& locale) { m_locale = locale; }

  float Temp(int k) const { return m_temp.at(k - 1); }  // k = 1..4
  QString readout(int k) const { return m_readout.at(k - 1); }
  const QString& RxLine() const { return m_rxLine; }
  const QString& statusCaption() const { return m_statusCaption; }
  BgrColour statusColour() const { return m_statusColour; }
  BgrColour outputColour(int k) const { return m_outputColour.at(k - 1); }  // k = 1..8

  void requestValue(int k);  // cmdV01..cmdV04
  void OnComm();             // receive handler
  void ParseReply(const QString& line);
  void TimerComTick();       // no reply in time
  void clickOutput(int k);   // cmdOut1..cmdOut8

  void showLoaded();     // the panel settings were (re)loaded
  void showPortError();  // the port could not be opened
  // The port has opened: a "COM Port Error!" still shown from before (a
  // request while it was closed) gives way to "Status:" on light grey, the
  // state of a freshly loaded window; any other status stays.
  void showPortOpen();
  // The panel settings file could not be written: "Settings not saved!", and
  // when the port failed to open as well, "Settings not saved! COM Port
  // Error!", so that neither failure hides the other.
  void showSettingsNotSaved(bool portFailedToo);

signals:
  void statusChanged(const QString& caption, BgrColour colour);
  void readoutChanged(int k, const QString& text);
  void outputChanged(int k, BgrColour colour);
  void valueReceived(int k);
  void v04Received();  // after every V04 reply, asked or not: the log line is due

private:
  void receiveCharacter(QChar c);
  void setStatus(const QString& caption, BgrColour colour);
  void setStatusCaption(const QString& caption);

  SerialPort& m_port;
  Timer& m_timerCom;
  QString m_id;
  QLocale m_locale;
  std::array<float, 4> m_temp{};
  std::array<QString, 4> m_readout;
  QString m_rxLine;
  bool m_rxOverflow = false;  // the line being received outgrew MaxLineLength
  QString m_statusCaption = QStringLiteral("Status:");
  BgrColour m_statusColour = Colours::LightGrey;
  std::array<BgrColour, 8> m_outputColour;
};
