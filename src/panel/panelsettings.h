#pragma once

#include <QString>
#include <array>

// The panel window's twelve settings: how to reach the panel, the panel's
// user label and the captions of the eight output buttons. Texts, stored as
// typed; a new value is the set of defaults.
struct PanelSettings {
  QString Com = QStringLiteral("1");      // port number
  QString Baud = QStringLiteral("9600");  // line speed
  QString ID;                             // address prefix of every command and reply
  QString Naziv = QStringLiteral("Panel1 label:");  // caption of lblNaziv
  // Out1Label..Out8Label, the captions of cmdOut1..cmdOut8. "LabeLOut5" is
  // the default as existing files and screens have it.
  std::array<QString, 8> OutLabel = {
      QStringLiteral("LabelOut1"), QStringLiteral("LabelOut2"), QStringLiteral("LabelOut3"),
      QStringLiteral("LabelOut4"), QStringLiteral("LabeLOut5"), QStringLiteral("LabelOut6"),
      QStringLiteral("LabelOut7"), QStringLiteral("LabelOut8")};

  bool operator==(const PanelSettings&) const = default;
};
