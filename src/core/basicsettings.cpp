#include "core/basicsettings.h"

#include "core/recordfile.h"

const QString BasicSettings::DefaultLegend =
    QStringLiteral("Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN");

BasicSettings::BasicSettings(Module1& state, ProgramLocation location, SamplingCycle& cycle,
                             SettingsTargets& targets)
    : m_state(state), m_location(std::move(location)), m_cycle(cycle), m_targets(targets) {}

void BasicSettings::LoadSettings() {
  m_state.IniPath = m_location.iniPath();
  if (!readFile()) takeDefaults();
  m_targets.setGraphLegend(m_state.LegendaGraf[1]);
  m_targets.setPrintLegend(m_state.LegendaGraf[1]);
  m_cycle.restartFromSettings();
  m_targets.setValueLabels({m_state.Naziv1, m_state.Naziv2, m_state.Naziv3, m_state.Naziv4});
}

bool BasicSettings::readFile() {
  RecordFile file;  // closed on every path by leaving this scope
  return file.open(m_state.IniPath, RecordFile::Mode::Read) &&
         file.ReadRecordItems({&m_state.STime, &m_state.VremeAutoPrinta, &m_state.LegendaGraf[1]}) &&
         file.ReadRecordItems({&m_state.Naziv1, &m_state.Naziv2, &m_state.Naziv3, &m_state.Naziv4});
}

void BasicSettings::takeDefaults() {
  m_state.LegendaGraf[1] = DefaultLegend;
  m_state.STime = DefaultSTime;
  m_state.Naziv1 = QStringLiteral("MyLabel1:");
  m_state.Naziv2 = QStringLiteral("MyLabel2:");
  m_state.Naziv3 = QStringLiteral("MyLabel3:");
  m_state.Naziv4 = QStringLiteral("MyLabel4:");
}

bool BasicSettings::SaveSettings() {
  RecordFile file;
  const bool written =
      file.open(m_state.IniPath, RecordFile::Mode::WriteAnew) &&
      file.WriteRecordLine({m_state.STime, m_state.VremeAutoPrinta, m_state.LegendaGraf[1]}) &&
      file.WriteRecordLine({m_state.Naziv1, m_state.Naziv2, m_state.Naziv3, m_state.Naziv4});
  // The file replaces the old one only when closed.
  return file.close() && written;
}
