#pragma once

#include "web/webfacts.h"

#include <QByteArray>

// /metrics: the facts in Prometheus' text format (version 0.0.4). Each
// probe's value carries the probe and the operator's label; a probe not
// read within the last two sampling periods (or not since start, or with
// sampling stopped) has no sample.
class MetricsText {
public:
  static constexpr const char* ContentType = "text/plain; version=0.0.4; charset=utf-8";

  static QByteArray of(const WebFacts& facts);
  // A label value with backslash, double quote and line feed escaped.
  static QByteArray labelValue(const QString& text);
};
