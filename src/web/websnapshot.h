#pragma once

#include "web/factssource.h"

#include <QString>
#include <array>

class Clock;

// The facts the web view serves, kept as the panel link, the panel settings,
// the basic settings, the sampling cycle and the daily log report them, with
// the clock's second and day read when asked: every value's age counts by
// that second. Every report that changes a fact and every new second gives
// a new version.
class WebSnapshot : public FactsSource {
public:
  WebSnapshot(const Clock& clock, QString programName);

  WebFacts facts() const override;
  quint64 version() const override;

  void setValueLabels(const std::array<QString, 4>& labels);  // Naziv1..Naziv4
  void setSTime(int sTime);
  void setSamplingRunning(bool running);

  void setReadout(int k, const QString& text);  // k = 1..4
  void setValue(int k, float value);            // a recognised reply: also its time
  void setStatus(const LinkStatus& status);
  void setOutputOn(int k, bool on);  // k = 1..8
  void setPanelLabels(const QString& panelLabel, const std::array<QString, 8>& outputLabels);
  void countLogLine(bool written);

private:
  // A new version only when the fact changes.
  template <typename T>
  void take(T& fact, const T& now);

  const Clock& m_clock;
  WebFacts m_facts;  // all but the clock's second and day
  quint64 m_reports = 1;  // counts the reports that changed a fact
};
