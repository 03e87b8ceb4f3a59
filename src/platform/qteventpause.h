#pragma once

#include "core/eventpause.h"

// Waits in a nested event loop, so timer ticks, received characters and
// input that fall due are handled inside the pause; no busy waiting.
class QtEventPause : public EventPause {
public:
  void pause(int milliseconds) override;
};
