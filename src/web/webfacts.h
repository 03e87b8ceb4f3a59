#pragma once

#include "panel/linkstatus.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

// What the web view serves, as the program shows it at one moment.
struct WebFacts {
  struct Value {
    QString label;                // the operator's label, Naziv1..Naziv4
    std::optional<float> value;   // Temp(k), once its channel has replied
    QString readout;              // the readout's text as shown, "--" before
  };
  struct Output {
    QString label;  // Out1Label..Out8Label
    bool on = false;
  };

  QString programName;
  QString version;
  QString panelLabel;  // the panel's user label, Naziv of the panel settings
  std::array<Value, 4> values;
  LinkStatus status;    // what lblPoruka tells
  QDateTime lastReply;  // the last recognised value reply; invalid before one
  bool samplingRunning = false;
  int sTime = 0;  // the sampling pause; a period is STime + 8 seconds
  std::array<Output, 8> outputs;
  QDateTime countingSince;    // when the counts below began: the web view's start
  quint64 linesWritten = 0;   // log lines written since start
  quint64 writeFailures = 0;  // periods whose log line could not be written
  QString today;              // "yymmdd", the day file being written

  bool linkUp() const { return status.linkUp(); }
  // Seconds from one V01 request to the next; 0 while sampling is off.
  int periodSeconds() const { return sTime > 0 ? sTime + 8 : 0; }
};
