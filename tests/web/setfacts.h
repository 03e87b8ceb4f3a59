#pragma once

#include "web/factssource.h"

// Facts a test sets as it likes. Every reading is a new version, so nothing
// made from them is kept past a change the test made behind their back.
class SetFacts : public FactsSource {
public:
  WebFacts facts() const override { return current; }
  quint64 version() const override { return ++m_readings; }

  WebFacts current;

private:
  mutable quint64 m_readings = 0;
};
