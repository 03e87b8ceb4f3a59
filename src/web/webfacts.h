#pragma once

#include "panel/linkstatus.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <array>
#include <optional>

// What the web view serves, as the program shows it at one moment.
struct WebFacts {
  // A value stays the probe's current one for this many sampling periods
  // after it was read; after that it is no longer known, only remembered.
  static constexpr int CurrentPeriods = 2;

  struct Value {
    QString label;                // the operator's label, Naziv1..Naziv4
    std::optional<float> value;   // Temp(k), once its channel has replied
    QString readout;              // the readout's text as shown, "--" before
    QDateTime readAt;             // when its channel last replied; invalid before
  };
  struct Output {
    QString label;  // Out1Label..Out8Label
    bool on = false;
  };

  QString programName;
  QString version;
  QString panelLabel;  // the panel's user label, Naziv of the panel settings
  std::array<Value, 4> values;
  LinkStatus status;  // what lblPoruka tells
  bool samplingRunning = false;
  int sTime = 0;  // the sampling pause; a period is STime + 8 seconds
  std::array<Output, 8> outputs;
  QDateTime countingSince;    // when the counts below began: the web view's start
  quint64 linesWritten = 0;   // log lines written since start
  quint64 writeFailures = 0;  // periods whose log line could not be written
  QString today;              // "yymmdd", the day file being written
  QDateTime at;               // the program's clock, to the second, when these facts were read

  bool linkUp() const { return status.linkUp(); }
  // Seconds from one V01 request to the next; 0 while sampling is off.
  int periodSeconds() const { return sTime > 0 ? sTime + 8 : 0; }
  // How long a value read now stays current; 0 while sampling is stopped,
  // as then no value is read again.
  int currentSeconds() const { return samplingRunning ? CurrentPeriods * periodSeconds() : 0; }
  // Seconds from then to these facts' moment, by the program's clock; 0
  // rather than below it after the clock was set back. None for an invalid
  // time (nothing happened yet).
  std::optional<qint64> secondsSince(const QDateTime& then) const {
    if (!then.isValid()) return std::nullopt;
    return std::max<qint64>(0, then.secsTo(at));
  }
  // Seconds since the value was read; none before its channel replied.
  std::optional<qint64> ageSeconds(const Value& v) const { return secondsSince(v.readAt); }
  // A value read within the last CurrentPeriods periods while sampling runs.
  bool isCurrent(const Value& v) const {
    const std::optional<qint64> age = ageSeconds(v);
    return v.value && age && *age <= currentSeconds() && currentSeconds() > 0;
  }
  // The latest reply of any channel; invalid before the first.
  QDateTime lastReply() const {
    QDateTime latest;
    for (const Value& v : values)
      if (v.readAt.isValid() && (!latest.isValid() || v.readAt > latest)) latest = v.readAt;
    return latest;
  }
};
