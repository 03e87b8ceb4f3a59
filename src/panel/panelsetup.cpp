#include "panel/panelsetup.h"

#include "panel/panelsettingsfile.h"

#include <QDebug>
#include <QRegularExpression>
#include <limits>
#include <utility>

PanelSetup::PanelSetup(PanelLink& link, SerialPort& port, PortInfo& portInfo,
                       EventPause& pause, QString panelIniPath, QObject* parent)
    : QObject(parent),
      m_link(link),
      m_port(port),
      m_portInfo(portInfo),
      m_pause(pause),
      m_panelIniPath(std::move(panelIniPath)) {}

void PanelSetup::load() {
  m_settings = PanelSettingsFile::read(m_panelIniPath);
  apply();
}

void PanelSetup::apply() {
  m_link.setId(m_settings.ID);
  emit settingsLoaded(m_settings);
  m_link.showLoaded();
  OpenPort();
}

std::optional<qint16> PanelSetup::portNumber(const QString& com) {
  // Digits only: "3.0" or "3,5" is not a whole number, whatever the locale.
  static const QRegularExpression whole(QStringLiteral("^\\s*([+-]?\\d+)\\s*$"));
  const QRegularExpressionMatch match = whole.match(com);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const int number = match.captured(1).toInt(&ok);
  if (!ok || number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
    return std::nullopt;
  return qint16(number);
}

void PanelSetup::OpenPort() {
  // Until this opening has succeeded, nothing is reopened: the port is
  // closed on purpose during the pause.
  m_portOpened = false;
  m_device.reset();
  m_inPause = true;
  const EventPause::End end = m_pause.pause(OpenPauseMs);
  m_inPause = false;
  if (end == EventPause::End::Closing) {
    m_closing = true;
    return;
  }
  const QString failure = configureAndOpen();
  if (!failure.isEmpty()) {
    m_link.showPortError();
    qWarning().noquote() << QStringLiteral("Port %1 could not be opened (%2); tried again before every request")
                                .arg(portName(), failure);
    setPortState(PortState::Missing);
    return;
  }
  opened();
}

void PanelSetup::opened() {
  m_portOpened = true;
  m_device = m_portInfo.identify(m_port.devicePath());
  m_link.showPortOpen();
  qInfo().noquote() << QStringLiteral("Port %1 opened on %2 at %3 baud")
                           .arg(portName(), m_port.devicePath(), m_settings.Baud.trimmed());
  setPortState(PortState::Open);
}

void PanelSetup::reopenIfLost() {
  if (m_port.portOpen()) return;
  if (!m_portOpened) {
    retryOpening();
    return;
  }
  const PortState before = portState();
  if (before == PortState::Open) {
    qWarning().noquote() << (m_device ? QStringLiteral("Port %1 lost: the device is gone; opened again when it is back")
                                      : QStringLiteral("Port %1 lost; its device could not be told at the opening, "
                                                       "so it stays closed until Settings > Panel1 > Save-Close"))
                                .arg(portName());
  }
  if (!m_device) {
    setPortState(PortState::Missing);
    return;
  }
  // The port keeps the device and line settings it was opened with. Setting
  // the port number again would look the device up anew, and with the
  // device gone that finds another one (a built-in serial port).
  const std::optional<DeviceIdentity> found = m_portInfo.identify(m_port.devicePath());
  if (found != m_device) {
    const PortState state = found ? PortState::Refused : PortState::Missing;
    if (state == PortState::Refused && before != PortState::Refused)
      qWarning().noquote() << QStringLiteral("Port %1 refused: %2 is now another device, not the panel's; left alone")
                                  .arg(portName(), m_port.devicePath());
    else if (state == PortState::Missing && before == PortState::Refused)
      qInfo().noquote() << QStringLiteral("Port %1: the other device is gone; waiting for the panel's").arg(portName());
    setPortState(state);
    return;
  }
  try {
    m_port.setPortOpen(true);
    qInfo().noquote() << QStringLiteral("Port %1 back on %2").arg(portName(), m_port.devicePath());
    setPortState(PortState::Open);
  } catch (const SerialPortError&) {
    // Still missing, or taken by another program since: the request that
    // follows reports "COM Port Error!".
    setPortState(PortState::Missing);
  }
}

void PanelSetup::retryOpening() {
  // In OpenPort's pause the port is closed on purpose: its own opening
  // follows. A retry that fails says nothing: the first failure was told.
  if (!m_inPause && !m_closing && m_portState && configureAndOpen().isEmpty()) {
    opened();
    return;
  }
  setPortState(PortState::Missing);
}

void PanelSetup::setPortState(PortState state) {
  if (state == m_portState) return;
  m_portState = state;
  emit portStateChanged(state, portName());
}

// COM3, or the Com text itself where it names no port number.
QString PanelSetup::portName() const {
  const std::optional<qint16> number = portNumber(m_settings.Com);
  return number ? QStringLiteral("COM%1").arg(*number) : QStringLiteral("Com \"%1\"").arg(m_settings.Com);
}

QString PanelSetup::configureAndOpen() {
  const std::optional<qint16> port = portNumber(m_settings.Com);
  if (!port) return QStringLiteral("Com is not a port number");
  try {
    m_port.setCommPort(*port);
    m_port.setSettings(m_settings.Baud + QStringLiteral(",n,8,1"));
    m_port.setDTREnable(false);
    m_port.setRTSEnable(false);
    m_port.setRThreshold(1);
    m_port.setInputLen(1);
    m_port.setPortOpen(true);
    return {};
  } catch (const SerialPortError& error) {
    return QString::fromLocal8Bit(error.what());
  }
}

PanelSetup::SaveResult PanelSetup::saveClose(const PanelSettings& fields) {
  if (m_saving) {
    // Run inside the pause, it would open the port under the running one,
    // which would then fail to open it and say so over an open port.
    m_deferredSave = fields;
    return SaveResult::Deferred;
  }
  m_saving = true;
  SaveResult result = saveAndLoad(fields);
  while (m_deferredSave && !m_closing) result = saveAndLoad(*std::exchange(m_deferredSave, std::nullopt));
  m_deferredSave.reset();
  m_saving = false;
  return result;
}

PanelSetup::SaveResult PanelSetup::saveAndLoad(const PanelSettings& fields) {
  m_settings = fields;
  const bool saved = PanelSettingsFile::write(m_panelIniPath, m_settings);
  if (m_port.portOpen()) m_port.setPortOpen(false);
  if (saved) {
    load();
    return SaveResult::Saved;
  }
  // Reading back the old file would silently undo the operator's edits:
  // keep them for this run and say that they are not stored.
  apply();
  if (!m_closing) m_link.showSettingsNotSaved(!m_portOpened);
  return SaveResult::NotSaved;
}
