/*
 * Builds the text of the settings files for tests, and puts default settings into the shared
 * state.
 */
#include "settingsfiles.h"

#include "core/module1.h"

namespace {

QByteArray quoted(const QString& text) { return '"' + text.toLatin1() + '"'; }

QByteArray quotedLine(const auto& texts) {
  QByteArray line;
  // Even an empty text adds its two quotes, so line is empty only before the first item and each
  // later one gets a comma.
  for (const QString& text : texts) line += (line.isEmpty() ? "" : ",") + quoted(text);
  return line + "\r\n";
}

}  // namespace

QByteArray basicSettingsFile(int sTime, const QString& printTime, const QString& legend,
                             const std::array<QString, 4>& labels) {
  return QByteArray::number(sTime) + ',' + quoted(printTime) + ',' + quoted(legend) + "\r\n" + quotedLine(labels);
}

QByteArray panelSettingsFile(const PanelSettings& settings) {
  return quotedLine(std::array{settings.Com, settings.Baud, settings.ID, settings.Naziv}) +
         quotedLine(settings.OutLabel);
}

void takeDefaultSettings(Module1& state) {
  // Only these six values are set; whatever else the state holds stays as it was.
  state.STime = BasicSettings::DefaultSTime;
  state.LegendaGraf[1] = BasicSettings::DefaultLegend;
  state.Naziv1 = DefaultLabels[0];
  state.Naziv2 = DefaultLabels[1];
  state.Naziv3 = DefaultLabels[2];
  state.Naziv4 = DefaultLabels[3];
}
