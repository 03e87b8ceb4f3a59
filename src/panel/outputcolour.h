#pragma once

#include "core/colours.h"

// The fill of an output switch cmdOut1..8: the button face while the output
// is off, green while it is on.
inline BgrColour outputColour(bool on) { return on ? Colours::OutputOn : Colours::ButtonFace; }
