#include "panel/panellink.h"

#include "core/numberrule.h"
#include "core/numbertext.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString ReplyFailed = QStringLiteral("???");
const QString PortError = QStringLiteral("COM Port Error!");
const QString SettingsNotSaved = QStringLiteral("Settings not saved!");

// The value as a single, or nothing when it does not fit one.
std::optional<float> toSingle(double value) {
  if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max()))
    return std::nullopt;
  return float(value);
}

}  // namespace

PanelLink::PanelLink(SerialPort& port, Timer& timerCom, QObject* parent)
    : QObject(parent), m_port(port), m_timerCom(timerCom) {
  m_readout.fill(QStringLiteral("--"));
  m_outputColour.fill(Colours::ButtonFace);
  m_port.setOnComm([this] { OnComm(); });
  m_timerCom.setTimeoutHandler([this] { TimerComTick(); });
}

PanelLink::~PanelLink() {
  m_port.setOnComm({});
  m_timerCom.setTimeoutHandler({});
}

void PanelLink::setId(const QString& id) { m_id = id; }

void PanelLink::requestValue(int k) {
  if (k < 1 || k > 4) return;
  setStatusCaption(QStringLiteral("Comm..."));
  try {
    m_port.output((m_id + QStringLiteral("V0%1\r").arg(k)).toLatin1());
    // Arming a running timeout starts its 3000 ms afresh.
    m_timerCom.start();
  } catch (const SerialPortError&) {
    setStatus(PortError, Colours::LightRed);
  }
}

void PanelLink::OnComm() {
  if (m_port.commEvent() != SerialPort::CommEventReceive) return;
  try {
    do {
      const QByteArray taken = m_port.input();
      // A read that finds nothing adds nothing, and ends this notification:
      // a port that counts characters it cannot deliver must not hang us.
      if (taken.isEmpty()) return;
      for (const char c : taken) receiveCharacter(QChar(uchar(c)));
    } while (m_port.inBufferCount() != 0);
  } catch (const SerialPortError&) {
    // The port failed under the read (the device went away). The characters
    // received so far stay in RxLine; the next request reports the port.
  }
}

void PanelLink::receiveCharacter(QChar c) {
  if (c == u'\n') return;
  if (c == u'\r') {
    if (m_rxOverflow) {
      // The line outgrew what can be handled: it is dropped, and reception
      // goes on with the next line.
      m_rxOverflow = false;
      m_rxLine.clear();
      setStatusCaption(ReplyFailed);
    } else if (!m_rxLine.isEmpty()) {
      const QString line = std::exchange(m_rxLine, {});
      ParseReply(line);
    }
    return;
  }
  if (m_rxLine.size() < MaxLineLength)
    m_rxLine += c;
  else
    m_rxOverflow = true;
}

void PanelLink::ParseReply(const QString& line) {
  if (line.size() > MaxLineLength) {
    setStatusCaption(ReplyFailed);
    return;
  }
  if (line.size() > 1) {
    m_timerCom.stop();
    setStatus(QStringLiteral("Waiting for comm..."), Colours::LightGreen);
  }
  // The head is as long as ID + "V0k=" only for an address of at most one
  // character; a longer address is never recognised.
  const qsizetype n = m_id.isEmpty() ? 4 : 5;
  const QStringView head = QStringView(line).left(n);
  int k = 0;
  for (int channel = 1; channel <= 4 && k == 0; ++channel)
    if (head == m_id + QStringLiteral("V0%1=").arg(channel)) k = channel;
  if (k == 0) return;

  const std::optional<double> number = readNumberRule(QStringView(line).mid(std::min(n, line.size())));
  const std::optional<float> value = number ? toSingle(*number) : std::nullopt;
  if (!value) {
    setStatusCaption(ReplyFailed);
    return;
  }
  m_temp[k - 1] = *value;
  m_readout[k - 1] = readoutText(*value, m_locale);
  emit readoutChanged(k, m_readout[k - 1]);
  emit valueReceived(k);
  if (k == 4) emit v04Received();
}

void PanelLink::TimerComTick() {
  m_timerCom.stop();
  setStatus(QStringLiteral("CommError: No response!!!"), Colours::Pink);
}

void PanelLink::clickOutput(int k) {
  if (k < 1 || k > 8) return;
  // The button's colour is the output's only state: off or on.
  const bool switchOn = m_outputColour[k - 1] == Colours::ButtonFace;
  const QString command = QStringLiteral("O%1%2\r").arg(QString::number(k), switchOn ? QStringLiteral("H") : QStringLiteral("L"));
  try {
    m_port.output((m_id + command).toLatin1());
  } catch (const SerialPortError&) {
    // The colour changes only once the command has been handed to the port.
    setStatus(QStringLiteral("Comm Error!"), Colours::LightRed);
    return;
  }
  m_outputColour[k - 1] = switchOn ? Colours::OutputOn : Colours::ButtonFace;
  emit outputChanged(k, m_outputColour[k - 1]);
}

void PanelLink::showLoaded() { setStatus(m_statusCaption, Colours::LightGrey); }

void PanelLink::showPortError() { setStatus(PortError, Colours::LightRed); }

void PanelLink::showPortOpen() {
  if (m_statusCaption == PortError) setStatus(QStringLiteral("Status:"), Colours::LightGrey);
}

void PanelLink::showSettingsNotSaved(bool portFailedToo) {
  setStatus(portFailedToo ? SettingsNotSaved + QLatin1Char(' ') + PortError : SettingsNotSaved,
            Colours::LightRed);
}

void PanelLink::setStatus(const QString& caption, BgrColour colour) {
  m_statusCaption = caption;
  m_statusColour = colour;
  emit statusChanged(m_statusCaption, m_statusColour);
}

void PanelLink::setStatusCaption(const QString& caption) { setStatus(caption, m_statusColour); }
