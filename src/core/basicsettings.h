#pragma once

#include "core/module1.h"
#include "core/programlocation.h"
#include "core/samplingcycle.h"
#include "core/settingseditor.h"
#include "core/settingstargets.h"

#include <QObject>
#include <array>

// What a load of the basic settings put in use.
struct AppliedSettings {
  qint16 sTime = 0;
  std::array<QString, 4> labels;  // Naziv1..Naziv4
};

// The basic settings file, <ProgramName>.ini beside the program: two record
// lines, STime, VremeAutoPrinta, LegendaGraf(1), then Naziv1..Naziv4. This
// class is its only reader and writer.
//
// A file that is missing, ends before the last item, or holds a line that is
// no record line (a control byte such as NUL, or more than 32767 bytes; see
// RecordItemReader) gives the defaults; VremeAutoPrinta then keeps what it
// had or what line 1 gave. Reading never creates the file.
class BasicSettings : public QObject, public SettingsStore {
  Q_OBJECT
public:
  static const QString DefaultLegend;
  static constexpr qint16 DefaultSTime = 300;

  // values and iniPath are the shared state's; IniPath is formed anew at
  // every load.
  BasicSettings(BasicSettingsValues values, QString& iniPath, ProgramLocation location,
                SamplingCycle& cycle, SettingsTargets& targets);

  // Reads the file (or takes the defaults), then hands the legend to the
  // graph window and the print view, restarts the cycle when STime > 0, has
  // the panel window load (once in the run) and hands it the labels; last,
  // settingsApplied tells what is in use. Never fails.
  void LoadSettings() override;
  // Writes IniPath anew from the shared state; false when it cannot be
  // written, and the file as it was then stays.
  bool SaveSettings() override;
  // What the last load put in use.
  const AppliedSettings& applied() const { return m_applied; }

signals:
  void settingsApplied(const AppliedSettings& applied);

private:
  bool readFile();
  void takeDefaults();

  BasicSettingsValues m_values;
  QString& m_iniPath;
  ProgramLocation m_location;
  SamplingCycle& m_cycle;
  SettingsTargets& m_targets;
  AppliedSettings m_applied;
};
