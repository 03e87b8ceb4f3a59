#pragma once

#include "core/module1.h"
#include "core/settingseditor.h"

#include <QList>
#include <QStringList>

// The basic settings file as the settings window sees it: it notes every
// load and save, and keeps the values each save would have written.
class FakeStore : public SettingsStore {
public:
  explicit FakeStore(BasicSettingsValues values) : m_values(values) {}

  void LoadSettings() override { calls.append(QStringLiteral("load")); }
  bool SaveSettings() override {
    calls.append(QStringLiteral("save"));
    written.append(QStringList{QString::number(m_values.STime), m_values.VremeAutoPrinta, m_values.LegendaGraf1,
                               m_values.Naziv1, m_values.Naziv2, m_values.Naziv3, m_values.Naziv4});
    return writable;
  }
  qsizetype loads() const { return calls.count(QStringLiteral("load")); }
  qsizetype saves() const { return calls.count(QStringLiteral("save")); }

  bool writable = true;
  QStringList calls;          // "load" and "save" in the order called
  QList<QStringList> written;  // STime, VremeAutoPrinta, LegendaGraf(1), Naziv1..4 at each save

private:
  BasicSettingsValues m_values;
};
