#pragma once

#include <QString>
#include <array>

// What LoadSettings hands on, in this order: the graph window, the print
// view, then the panel window, whose load step comes first.
class SettingsTargets {
public:
  virtual ~SettingsTargets() = default;
  virtual void setGraphLegend(const QString& legend) = 0;  // Graf1.txtLegendaGraf
  virtual void setPrintLegend(const QString& legend) = 0;  // frmAutoPrintGraf1.txtLegendaPrintGrafa
  // Panel1's load step, once in the run: it reads the panel settings and
  // opens the port; a later LoadSettings finds the panel window loaded.
  virtual void loadPanelWindow() = 0;
  virtual void setValueLabels(const std::array<QString, 4>& labels) = 0;  // Panel1.lblNaziv1..4
};
