#include "core/settingseditor.h"

#include "core/dialogs.h"
#include "core/samplingcycle.h"
#include "durable/filenametext.h"

#include <algorithm>

namespace {
constexpr int TimeLength = 5;  // "hh:mm"

// The values of the shared state that a save replaces.
struct StoredValues {
  qint16 sTime;
  QString vremeAutoPrinta;
  QString legenda;
  QString naziv1, naziv2, naziv3, naziv4;
};

StoredValues snapshot(const BasicSettingsValues& m) {
  return {m.STime, m.VremeAutoPrinta, m.LegendaGraf1, m.Naziv1, m.Naziv2, m.Naziv3, m.Naziv4};
}

void restore(const BasicSettingsValues& m, const StoredValues& v) {
  m.STime = v.sTime;
  m.VremeAutoPrinta = v.vremeAutoPrinta;
  m.LegendaGraf1 = v.legenda;
  m.Naziv1 = v.naziv1;
  m.Naziv2 = v.naziv2;
  m.Naziv3 = v.naziv3;
  m.Naziv4 = v.naziv4;
}
}  // namespace

SettingsEditor::SettingsEditor(BasicSettingsValues values, const QString& iniPath, SettingsStore& store,
                               SamplingCycle& cycle, std::function<void(bool)> setMainWindowEnabled,
                               Dialogs& dialogs)
    : m_values(values),
      m_iniPath(iniPath),
      m_store(store),
      m_cycle(cycle),
      m_setMainWindowEnabled(std::move(setMainWindowEnabled)),
      m_dialogs(dialogs) {}

QString SettingsEditor::timeFormatWarningText() {
  return QStringLiteral("Enter time in 24-hour format (HH:MM) or blank if you don't want to print!") +
         QStringLiteral("\r\n") + QStringLiteral("Examples: 00:30 09:00 15:30 23:55 etc.");
}

QString SettingsEditor::timeFormatWarningTitle() { return QStringLiteral("Input error!"); }

QString SettingsEditor::writeFailedTitle() { return QStringLiteral("Settings not saved!"); }

QString SettingsEditor::writeFailedText() const {
  return QStringLiteral("The settings file could not be written:") + QStringLiteral("\r\n") +
         FileNameText::forDisplay(m_iniPath) + QStringLiteral("\r\n") +
         QStringLiteral("The settings in use are unchanged. Make the program's folder writable and press "
                        "Save - Close again, or close this window to leave the settings as they are.");
}

SettingsFields SettingsEditor::load() {
  m_setMainWindowEnabled(false);
  SettingsFields fields;
  fields.legend = m_values.LegendaGraf1;
  // A period outside the scroll bar's range (only a hand-edited file holds
  // one) is shown at the nearest end, so what the window shows is what it saves.
  fields.sTime = std::clamp<int>(m_values.STime, 0, MaxSTime);
  fields.autoPrintTime = m_values.VremeAutoPrinta.size() == TimeLength ? m_values.VremeAutoPrinta : QString();
  fields.naziv = {m_values.Naziv1, m_values.Naziv2, m_values.Naziv3, m_values.Naziv4};
  return fields;
}

SettingsEditor::SaveOutcome SettingsEditor::saveClose(SettingsFields& fields) {
  const qsizetype n = fields.autoPrintTime.size();
  // The field holds at most 5 characters; a longer text can only come from a
  // caller and is refused like a short one rather than stored.
  if ((n >= 2 && n <= 4) || n > TimeLength) {
    m_dialogs.warn(timeFormatWarningTitle(), timeFormatWarningText());
    return SaveOutcome::InputError;
  }

  const StoredValues before = snapshot(m_values);
  if (n < 2) {
    fields.autoPrintTime.clear();
    m_values.VremeAutoPrinta.clear();
  }
  m_values.LegendaGraf1 = fields.legend;
  m_values.VremeAutoPrinta = fields.autoPrintTime;
  if (fields.sTime >= 1 && fields.sTime < MinSTime) fields.sTime = MinSTime;
  m_values.STime = qint16(std::clamp(fields.sTime, 0, MaxSTime));
  m_values.Naziv1 = fields.naziv[0];
  m_values.Naziv2 = fields.naziv[1];
  m_values.Naziv3 = fields.naziv[2];
  m_values.Naziv4 = fields.naziv[3];

  if (!m_store.SaveSettings()) {
    // Memory keeps what the file still holds; the operator keeps the entries
    // and the main window stays disabled until a save succeeds or the close box is used.
    restore(m_values, before);
    m_dialogs.warn(writeFailedTitle(), writeFailedText());
    return SaveOutcome::WriteFailed;
  }
  m_store.LoadSettings();
  m_setMainWindowEnabled(true);
  return SaveOutcome::Saved;
}

void SettingsEditor::closeBox() {
  // Sampling resumes whatever the period; the count goes on from where it stopped.
  m_cycle.start();
  m_setMainWindowEnabled(true);
}
