#pragma once

#include <functional>

// An event-loop timer: a periodic or one-shot tick handled on the UI thread.
// Tests drive a fake one by calling fire().
class Timer {
public:
  virtual ~Timer() = default;
  virtual void start() = 0;  // (re)starts the interval count
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
  void setTimeoutHandler(std::function<void()> handler) { m_handler = std::move(handler); }

protected:
  void fire() const {
    if (m_handler) m_handler();
  }

private:
  std::function<void()> m_handler;
};
