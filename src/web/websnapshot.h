#pragma once

#include "web/factssource.h"

#include <QString>
#include <array>
#include <functional>

class Clock;
struct Module1;

// The facts the web view serves, kept up to date from what the panel link,
// the panel settings and the daily log report, plus what is read from the
// shared state when asked (the labels, STime, whether sampling runs, the
// day) and the clock's second, by which every value's age is counted.
// Every report, every change read from the shared state and every new
// second gives a new version.
class WebSnapshot : public FactsSource {
public:
  WebSnapshot(const Module1& state, std::function<bool()> samplingRunning, const Clock& clock,
              QString programName);

  const WebFacts& facts() const override;
  quint64 version() const override;

  void setReadout(int k, const QString& text);  // k = 1..4
  void setValue(int k, float value);            // a recognised reply: also its time
  void setStatus(const LinkStatus& status);
  void setOutputOn(int k, bool on);  // k = 1..8
  void setPanelLabels(const QString& panelLabel, const std::array<QString, 8>& outputLabels);
  void countLogLine(bool written);

private:
  // Takes in what is read from the shared state and the clock's second and
  // day, a new version for each that changed. A reader sees the facts as
  // const, so what this refreshes is mutable.
  void readShared() const;
  template <typename T>
  void take(T& fact, const T& now) const;

  const Module1& m_state;
  std::function<bool()> m_samplingRunning;
  const Clock& m_clock;
  mutable WebFacts m_facts;
  mutable quint64 m_version = 1;
  // The second since 1970 in which the clock was last read: ages count in
  // whole seconds and a day begins on one, so within it both stay as read.
  mutable qint64 m_daySecond = -1;
};
