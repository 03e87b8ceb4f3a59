#pragma once

// A pause that keeps handling window, timer and port events while it waits,
// so ticks and received characters run nested inside it.
class EventPause {
public:
  virtual ~EventPause() = default;
  virtual void pause(int milliseconds) = 0;
};
