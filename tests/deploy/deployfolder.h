#pragma once

#include <QString>

// The site's files as the sources hold them: the service unit, Prometheus's
// and Alertmanager's configuration.
inline const QString Deploy = QStringLiteral(KELVORAS_SOURCE_DIR "/deploy");
