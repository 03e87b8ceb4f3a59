#pragma once

#include <QString>
#include <array>

// What LoadSettings hands on, in this order; the window code implements it and
// creates the graph window, the print view and the panel window on first touch.
class SettingsTargets {
public:
  virtual ~SettingsTargets() = default;
  virtual void setGraphLegend(const QString& legend) = 0;  // Graf1.txtLegendaGraf
  virtual void setPrintLegend(const QString& legend) = 0;  // frmAutoPrintGraf1.txtLegendaPrintGrafa
  virtual void setValueLabels(const std::array<QString, 4>& labels) = 0;  // Panel1.lblNaziv1..4
};
