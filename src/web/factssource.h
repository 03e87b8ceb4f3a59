#pragma once

#include "web/webfacts.h"

#include <QtGlobal>

// Where the web view reads the facts it serves. version() is a number that
// differs whenever facts() would give something different, so what is made
// from the facts can be kept until the version changes.
class FactsSource {
public:
  virtual ~FactsSource() = default;
  virtual WebFacts facts() const = 0;
  virtual quint64 version() const = 0;
};
