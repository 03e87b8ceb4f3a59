#pragma once

#include <stdexcept>

// Raised by the log reader when a file cannot be read: missing, not a
// regular file, or unreadable. The graph view decides
// what follows (the live refresh ends silently, a saved file is reported).
class GrafReadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
