#include "panel/panellink.h"

#include "core/numberrule.h"
#include "core/numbertext.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The value as a single, or nothing when it does not fit one.
std::optional<float> toSingle(double value) {
  if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max()))
    return std::nullopt;
  return float(value);
}

}  // namespace

PanelLink::PanelLink(SerialPort& port, Timer& timerCom, QObject* parent)
    : QObject(parent), m_port(port), m_timerCom(timerCom) {
  connect(&m_port, &SerialPort::OnComm, this, &PanelLink::OnComm);
  connect(&m_timerCom, &Timer::timeout, this, &PanelLink::TimerComTick);
}

void PanelLink::setId(const QString& id) { m_id = id; }

QString PanelLink::readout(int k) const {
  const std::optional<float> v = value(k);
  return v ? readoutText(*v, m_locale) : QStringLiteral("--");
}

void PanelLink::requestValue(int k) {
  if (k < 1 || k > 4) return;
  tell(LinkState::Requesting);
  try {
    m_port.output((m_id + QStringLiteral("V0%1\r").arg(k)).toLatin1());
    // Arming a running timeout starts its 3000 ms afresh.
    m_timerCom.start();
  } catch (const SerialPortError&) {
    setState(LinkState::PortError);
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
      tell(LinkState::Unreadable);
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
    tell(LinkState::Unreadable);
    return;
  }
  if (line.size() > 1) {
    m_timerCom.stop();
    setState(LinkState::Answered);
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
    tell(LinkState::Unreadable);
    return;
  }
  m_value[k - 1] = *value;
  emit readingReceived({k, *value, readout(k)});
  if (k == 4) emit periodCompleted({Temp(1), Temp(2), Temp(3), Temp(4)});
}

void PanelLink::TimerComTick() {
  m_timerCom.stop();
  setState(LinkState::NoAnswer);
}

void PanelLink::clickOutput(int k) {
  if (k < 1 || k > 8) return;
  const bool switchOn = !m_outputOn[k - 1];
  const QString command = QStringLiteral("O%1%2\r").arg(QString::number(k), switchOn ? QStringLiteral("H") : QStringLiteral("L"));
  try {
    m_port.output((m_id + command).toLatin1());
  } catch (const SerialPortError&) {
    // The output switches only once the command has been handed to the port.
    setState(LinkState::OutputRefused);
    return;
  }
  m_outputOn[k - 1] = switchOn;
  emit outputSwitched(k, switchOn);
}

void PanelLink::showLoaded() { setStatus({m_status.said, LinkState::Idle}); }

void PanelLink::showPortError() { setState(LinkState::PortError); }

void PanelLink::showPortOpen() {
  if (m_status.said == LinkState::PortError) setState(LinkState::Idle);
}

void PanelLink::showSettingsNotSaved(bool portFailedToo) {
  setState(portFailedToo ? LinkState::NotSavedPortError : LinkState::NotSaved);
}

void PanelLink::setState(LinkState state) { setStatus({state, state}); }

void PanelLink::tell(LinkState state) { setStatus({state, m_status.shade}); }

void PanelLink::setStatus(const LinkStatus& status) {
  m_status = status;
  emit statusChanged(m_status);
}
