#pragma once

#include <QString>
#include <array>

// The values the basic settings file holds and the settings window edits,
// as references into the shared state.
struct BasicSettingsValues {
  qint16& STime;
  QString& VremeAutoPrinta;
  QString& LegendaGraf1;  // LegendaGraf(1)
  QString& Naziv1;
  QString& Naziv2;
  QString& Naziv3;
  QString& Naziv4;
};

// The program's shared state, one instance for the whole run: the basic
// settings in use, written only by their load (BasicSettings) and the
// settings window's save (SettingsEditor). Texts start empty and numbers at
// zero. Each class is handed the fields it uses, not the whole; what has one
// writer elsewhere lives with that writer (the tick count in SamplingCycle,
// the rows shown in GraphView).
struct Module1 {
  qint16 STime = 0;           // sampling pause in seconds; 0 stops sampling
  QString VremeAutoPrinta;    // time of the automatic print, "hh:mm", or empty for none
  std::array<QString, 5> LegendaGraf;  // legend text per graph window; only [1] is used
  QString Naziv1, Naziv2, Naziv3, Naziv4;  // the operator's labels of V01..V04
  QString IniPath;            // full path of the basic settings file

  BasicSettingsValues settingsValues() {
    return {STime, VremeAutoPrinta, LegendaGraf[1], Naziv1, Naziv2, Naziv3, Naziv4};
  }
};
