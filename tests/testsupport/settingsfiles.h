#pragma once

#include "core/basicsettings.h"
#include "panel/panelsettings.h"

#include <QByteArray>
#include <QString>
#include <array>

struct Module1;

// The two settings files of the program, built for the tests as the program
// writes them: record lines of quoted texts (one byte a character) and bare
// numbers, each line ended by CR LF.

// The labels of V01..V04 where there is no basic settings file.
inline const std::array<QString, 4> DefaultLabels = {QStringLiteral("MyLabel1:"), QStringLiteral("MyLabel2:"),
                                                     QStringLiteral("MyLabel3:"), QStringLiteral("MyLabel4:")};

// <name>.ini: STime, the automatic print time and the legend; then the four
// labels.
QByteArray basicSettingsFile(int sTime, const QString& printTime = QString(),
                             const QString& legend = BasicSettings::DefaultLegend,
                             const std::array<QString, 4>& labels = DefaultLabels);

// <name>Panel1.ini: Com, Baud, ID and the panel's label; then the eight
// output labels.
QByteArray panelSettingsFile(const PanelSettings& settings = PanelSettings());

// The shared state as a missing basic settings file leaves it: STime 300, the
// default legend and labels.
void takeDefaultSettings(Module1& state);
