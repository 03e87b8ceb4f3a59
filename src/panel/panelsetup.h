#pragma once

#include "core/eventpause.h"
#include "panel/panellink.h"
#include "panel/panelsettings.h"
#include "panel/serialport.h"

#include <QObject>
#include <QString>
#include <optional>

// Loading the panel window: its settings file, the fields and captions that
// show them, and the opening of the port (OpenPort); and Save-Close, which
// stores the edited fields and loads again.
class PanelSetup : public QObject {
  Q_OBJECT
public:
  static constexpr int OpenPauseMs = 500;

  PanelSetup(PanelLink& link, SerialPort& port, EventPause& pause, QString panelIniPath,
             QObject* parent = nullptr);

  // Reads the file (or takes the defaults), offers the settings to the
  // window, resets the status background and opens the port.
  void load();
  // After half a second of handled events: configures and opens the port
  // from Com and Baud; "COM Port Error!" when that fails.
  void OpenPort();
  // Before a request: a port that opened and was lost since (the device
  // unplugged) is opened again on the same device with the same settings,
  // so polling resumes by itself when the device is back. A port that never
  // opened stays closed until the next Save-Close.
  void reopenIfLost();
  // Stores the fields, writes the file anew, closes the port and loads
  // again. When the file cannot be written the fields are kept and used all
  // the same, the port is reopened with them, and the status says
  // "Settings not saved!". Returns whether the file was written.
  bool saveClose(const PanelSettings& fields);

  const PanelSettings& settings() const { return m_settings; }

  // Com as a port number: a whole number, blanks around it allowed, within
  // 16 bits; nothing for any other text (empty, fractional, "COM3").
  static std::optional<qint16> portNumber(const QString& com);

signals:
  // The window fills txtCom..txtOut8Label, lblNaziv and the captions of
  // cmdOut1..cmdOut8 from these.
  void settingsLoaded(const PanelSettings& settings);

private:
  void apply();
  bool configureAndOpen();

  PanelLink& m_link;
  SerialPort& m_port;
  EventPause& m_pause;
  QString m_panelIniPath;
  PanelSettings m_settings;
  bool m_portOpened = false;  // the last OpenPort succeeded
};
