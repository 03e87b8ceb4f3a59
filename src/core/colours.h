#pragma once

#include <cstdint>

// Colours as the windows store them: 0xBBGGRR, blue in the high byte.
// ButtonFace stands for the system's button-face colour.
using BgrColour = std::uint32_t;

namespace Colours {
constexpr BgrColour ButtonFace = 0x8000000F;
constexpr BgrColour Black = 0x000000;
constexpr BgrColour White = 0xFFFFFF;
constexpr BgrColour LightGrey = 0xE0E0E0;
constexpr BgrColour LightRed = 0x8080FF;
constexpr BgrColour LightGreen = 0xC0FFC0;
constexpr BgrColour Pink = 0xFFC0FF;
constexpr BgrColour OutputOn = 0x00C000;
constexpr BgrColour AutoPrintDone = 0xC0C0FF;
}  // namespace Colours
