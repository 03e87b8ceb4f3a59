#pragma once

#include "core/eventpause.h"

// Waits in a nested event loop, so timer ticks, received characters and
// input that fall due are handled inside the pause; no busy waiting. The
// application's exit (the main window closed) ends every event loop, this
// one included: the pause then reports Closing. A pause begun once the exit
// is under way returns at once, with Closing too.
class QtEventPause : public EventPause {
public:
  [[nodiscard]] End pause(int milliseconds) override;
};
