#include "panel/panelsetup.h"

#include "panel/panelsettingsfile.h"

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
  if (m_pause.pause(OpenPauseMs) == EventPause::End::Closing) {
    m_closing = true;
    return;
  }
  m_portOpened = configureAndOpen();
  if (!m_portOpened) {
    m_link.showPortError();
    setPortState(PortState::Missing);
    return;
  }
  m_device = m_portInfo.identify(m_port.devicePath());
  m_link.showPortOpen();
  setPortState(PortState::Open);
}

void PanelSetup::reopenIfLost() {
  if (m_port.portOpen()) return;
  if (!m_device) {
    setPortState(PortState::Missing);
    return;
  }
  // The port keeps the device and line settings it was opened with. Setting
  // the port number again would look the device up anew, and with the
  // device gone that finds another one (a built-in serial port).
  const std::optional<DeviceIdentity> found = m_portInfo.identify(m_port.devicePath());
  if (found != m_device) {
    setPortState(found ? PortState::Refused : PortState::Missing);
    return;
  }
  try {
    m_port.setPortOpen(true);
    setPortState(PortState::Open);
  } catch (const SerialPortError&) {
    // Still missing, or taken by another program since: the request that
    // follows reports "COM Port Error!".
    setPortState(PortState::Missing);
  }
}

void PanelSetup::setPortState(PortState state) {
  if (state == m_portState) return;
  m_portState = state;
  emit portStateChanged(state);
}

bool PanelSetup::configureAndOpen() {
  const std::optional<qint16> port = portNumber(m_settings.Com);
  if (!port) return false;
  try {
    m_port.setCommPort(*port);
    m_port.setSettings(m_settings.Baud + QStringLiteral(",n,8,1"));
    m_port.setDTREnable(false);
    m_port.setRTSEnable(false);
    m_port.setRThreshold(1);
    m_port.setInputLen(1);
    m_port.setPortOpen(true);
    return true;
  } catch (const SerialPortError&) {
    return false;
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
