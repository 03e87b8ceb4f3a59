#pragma once

#include "core/eventpause.h"
#include "panel/deviceidentity.h"
#include "panel/panellink.h"
#include "panel/panelsettings.h"
#include "panel/portinfo.h"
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

  // What stands behind the port, as far as the panel goes.
  enum class PortState {
    Open,     // open on the panel's device
    Missing,  // not open: the device is gone, or the port never opened
    Refused,  // the port's name now leads to another device, left alone
  };
  Q_ENUM(PortState)

  enum class SaveResult {
    Saved,     // the file was written
    NotSaved,  // the file could not be written; the fields are used all the same
    Deferred,  // another Save-Close was in its pause: this one runs when that one ends
  };

  PanelSetup(PanelLink& link, SerialPort& port, PortInfo& portInfo, EventPause& pause,
             QString panelIniPath, QObject* parent = nullptr);

  // Reads the file (or takes the defaults), offers the settings to the
  // window, resets the status background and opens the port.
  void load();
  // After half a second of handled events: configures and opens the port
  // from Com and Baud; "COM Port Error!" when that fails. Once open, a
  // "COM Port Error!" still on the status line (a request that fell into
  // the pause) gives way to the loaded state. When the program is closing
  // during the pause, the port is not opened.
  void OpenPort();
  // Before a request: a port that opened and was lost since (the device
  // unplugged) is opened again with the same settings, but only on the same
  // device as at the opening (see DeviceIdentity), so polling resumes by
  // itself when that device is back. Whatever else stands behind the port's
  // name meanwhile is left untouched, and the request reports "COM Port
  // Error!"; the next request looks again. A port whose opening failed (at
  // the start, or after a Save-Close: the adapter not yet there, another
  // program holding the device) is configured and opened again as
  // OpenPort does, on whatever device its name leads to, until it opens;
  // from then on the rule of the lost port holds. A port whose device could
  // not be told at the opening stays closed, once lost, until the next
  // Save-Close.
  //
  // Every change of the port is told on the journal (Qt's messages): an
  // opening or its failure, a loss, another device refused, the port back.
  void reopenIfLost();
  // Stores the fields, writes the file anew, closes the port and loads
  // again. When the file cannot be written the fields are kept and used all
  // the same, the port is reopened with them, and the status says "Settings
  // not saved!", followed by " COM Port Error!" when the port failed too.
  // A Save-Close that arrives during the pause of another one does not run
  // inside it: it runs, with the fields it was given, right after that one
  // has ended, unless the program is closing.
  SaveResult saveClose(const PanelSettings& fields);

  const PanelSettings& settings() const { return m_settings; }
  // Missing before the first opening.
  PortState portState() const { return m_portState.value_or(PortState::Missing); }

  // Com as a port number: a whole number, blanks around it allowed, within
  // 16 bits; nothing for any other text (empty, fractional, "COM3").
  static std::optional<qint16> portNumber(const QString& com);

signals:
  // The window fills txtCom..txtOut8Label, lblNaziv and the captions of
  // cmdOut1..cmdOut8 from these.
  void settingsLoaded(const PanelSettings& settings);
  // Told at the first opening (whether it succeeds or not), and whenever
  // the state changes after: an opening, a request that finds the port
  // lost, back, or its name leading to another device; with the port's
  // name as the journal gives it (COM3, or the Com text where it names no
  // port number).
  void portStateChanged(PanelSetup::PortState state, const QString& portName);

private:
  void apply();
  void setPortState(PortState state);
  // Why the port could not be configured and opened; empty once it is open.
  QString configureAndOpen();
  void opened();
  void retryOpening();
  QString portName() const;
  SaveResult saveAndLoad(const PanelSettings& fields);

  PanelLink& m_link;
  SerialPort& m_port;
  PortInfo& m_portInfo;
  EventPause& m_pause;
  QString m_panelIniPath;
  PanelSettings m_settings;
  bool m_portOpened = false;                // the last OpenPort succeeded
  std::optional<DeviceIdentity> m_device;  // what that opening reached, when it could be told
  bool m_saving = false;                    // a Save-Close is running (and may be in its pause)
  std::optional<PanelSettings> m_deferredSave;
  bool m_closing = false;                   // a pause ended because the program is closing
  bool m_inPause = false;                   // OpenPort waits before its opening
  std::optional<PortState> m_portState;     // nothing before the first opening
};
