#pragma once

// A pause that keeps handling window, timer and port events while it waits,
// so ticks and received characters run nested inside it.
class EventPause {
public:
  // How a pause ended: it ran its time, or it was cut short because the
  // program is closing. A handler whose pause was cut short does nothing
  // further: the program ends without another print, write or port opening.
  enum class End { Elapsed, Closing };

  virtual ~EventPause() = default;
  [[nodiscard]] virtual End pause(int milliseconds) = 0;
};
