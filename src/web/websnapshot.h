#pragma once

#include "web/webfacts.h"

#include <QString>
#include <array>
#include <functional>

class Clock;
struct Module1;

// The facts the web view serves, kept up to date from what the panel link,
// the panel settings and the daily log report, plus what is read from the
// shared state when asked (the labels, STime, whether sampling runs).
class WebSnapshot {
public:
  WebSnapshot(const Module1& state, std::function<bool()> samplingRunning, const Clock& clock,
              QString programName);

  WebFacts facts() const;

  void setReadout(int k, const QString& text);  // k = 1..4
  void setValue(int k, float value);            // a recognised reply: also its time
  void setStatus(const QString& caption, BgrColour colour);
  void setOutputColour(int k, BgrColour colour);  // k = 1..8
  void setPanelLabels(const QString& panelLabel, const std::array<QString, 8>& outputLabels);
  void countLogLine(bool written);

private:
  const Module1& m_state;
  std::function<bool()> m_samplingRunning;
  const Clock& m_clock;
  WebFacts m_facts;
};
