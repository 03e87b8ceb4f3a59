/*
 * Loads the basic settings from the ini file, or takes defaults, hands them to the windows and the
 * sampling cycle, and writes them back on saving. LoadSettings has to run first, because it sets
 * the path that both readFile and SaveSettings use.
 */
#include "core/basicsettings.h"

#include "core/recordfilereader.h"
#include "core/recordfilewriter.h"
#include "core/settingsreport.h"

const QString BasicSettings::DefaultLegend =
    QStringLiteral("Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN");

BasicSettings::BasicSettings(BasicSettingsValues values, QString& iniPath, ProgramLocation location,
                             SamplingCycle& cycle, SettingsTargets& targets)
    : m_values(values),
      m_iniPath(iniPath),
      m_location(std::move(location)),
      m_cycle(cycle),
      m_targets(targets) {}

// The values must be complete before anything is told, since the cycle restarts from them.
// m_applied is filled before settingsApplied is emitted, so a listener that asks for the applied
// settings gets the same ones the signal carries.
void BasicSettings::LoadSettings() {
  m_iniPath = m_location.iniPath();
  if (!readFile()) takeDefaults();
  m_targets.setGraphLegend(m_values.LegendaGraf1);
  m_targets.setPrintLegend(m_values.LegendaGraf1);
  m_cycle.restartFromSettings();
  m_targets.loadPanelWindow();
  m_applied = {m_values.STime, {m_values.Naziv1, m_values.Naziv2, m_values.Naziv3, m_values.Naziv4}};
  m_targets.setValueLabels(m_applied.labels);
  emit settingsApplied(m_applied);
}

bool BasicSettings::readFile() {
  RecordFileReader file;  // closed on every path by leaving this scope
  const bool opened = file.open(m_iniPath);
  // Both records must read in full. If the first succeeds and the second fails, the STime and
  // legend already read are replaced by takeDefaults.
  const bool whole =
      opened && file.ReadRecordItems({&m_values.STime, &m_values.VremeAutoPrinta, &m_values.LegendaGraf1}) &&
      file.ReadRecordItems({&m_values.Naziv1, &m_values.Naziv2, &m_values.Naziv3, &m_values.Naziv4});
  SettingsReport::read(m_iniPath, opened, whole);
  return whole;
}

void BasicSettings::takeDefaults() {
  m_values.LegendaGraf1 = DefaultLegend;
  m_values.STime = DefaultSTime;
  m_values.Naziv1 = QStringLiteral("MyLabel1:");
  m_values.Naziv2 = QStringLiteral("MyLabel2:");
  m_values.Naziv3 = QStringLiteral("MyLabel3:");
  m_values.Naziv4 = QStringLiteral("MyLabel4:");
}

// Two records of three and four items, in the order readFile expects; a change to one needs the
// same change in the other. The chain stops at the first step that fails.
bool BasicSettings::SaveSettings() {
  RecordFileWriter file;
  const bool written =
      file.open(m_iniPath) &&
      file.WriteRecordLine({m_values.STime, m_values.VremeAutoPrinta, m_values.LegendaGraf1}) &&
      file.WriteRecordLine({m_values.Naziv1, m_values.Naziv2, m_values.Naziv3, m_values.Naziv4});
  // The file replaces the old one only when closed.
  return file.close() && written;
}
