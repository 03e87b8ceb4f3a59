#pragma once

#include <QString>
#include <array>

// The twelve texts of the panel window's settings frame, as typed.
struct PanelSettingsFields {
  QString com;    // txtCom
  QString baud;   // txtBaud
  QString id;     // txtID
  QString naziv;  // txtNaziv, the panel's user label
  std::array<QString, 8> outLabels;  // txtOut1Label..txtOut8Label

  bool operator==(const PanelSettingsFields&) const = default;
};
