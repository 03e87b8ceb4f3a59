#pragma once

#include <QString>
#include <array>
#include <functional>

#include "core/module1.h"

class Dialogs;
class SamplingCycle;

// What the settings window needs of the basic settings file.
class SettingsStore {
public:
  virtual ~SettingsStore() = default;
  // Reads the file into the shared state (or its defaults) and applies it.
  virtual void LoadSettings() = 0;
  // Writes the shared state to the file; false when the file could not be written.
  virtual bool SaveSettings() = 0;
};

// The editable contents of the settings window.
struct SettingsFields {
  QString legend;         // txtSetLegendaGraf, line breaks as CR LF
  QString autoPrintTime;  // txtVremeAutoPrinta
  int sTime = 0;          // HScrollSTime, shown by lblSTime
  std::array<QString, 4> naziv;  // txtNaziv1..txtNaziv4

  bool operator==(const SettingsFields&) const = default;
};

// The settings window's behaviour: its load step, "Save - Close" and the
// close box. The window shows the fields and calls these at the matching
// moments; it owns nothing of the shared state.
class SettingsEditor {
public:
  enum class SaveOutcome {
    Saved,        // stored, written and applied: the window hides
    InputError,   // the time field was refused: nothing stored, the window stays
    WriteFailed,  // the file could not be written: the shared state is as before, the window stays
  };

  static constexpr int MaxSTime = 7200;  // the scroll bar's top
  static constexpr int MinSTime = 10;    // the shortest period that samples

  // values and iniPath are the shared state's.
  SettingsEditor(BasicSettingsValues values, const QString& iniPath, SettingsStore& store,
                 SamplingCycle& cycle, std::function<void(bool)> setMainWindowEnabled, Dialogs& dialogs);

  // Runs once for every newly created window: disables the main window and
  // returns what the fields show.
  SettingsFields load();

  // "Save - Close". May change the fields as the save normalises them
  // (the time emptied, a period of 1..9 raised to 10).
  SaveOutcome saveClose(SettingsFields& fields);

  // The close box: sampling runs again and the main window is enabled; nothing is stored.
  void closeBox();

  static QString timeFormatWarningText();
  static QString timeFormatWarningTitle();
  static QString writeFailedTitle();
  QString writeFailedText() const;

private:
  BasicSettingsValues m_values;
  const QString& m_iniPath;
  SettingsStore& m_store;
  SamplingCycle& m_cycle;
  std::function<void(bool)> m_setMainWindowEnabled;
  Dialogs& m_dialogs;
};
