#pragma once

#include <cstdint>
#include <string>

// Within the file layer: the names a replacement gives its new file, the
// target's name, the mark ".~kelvoras-" and eight lowercase hexadecimal
// digits (Probe.ini.~kelvoras-0c4f19ab), on every system, so that those a
// crash left behind can be told from any file a user names.

// The mark and the eight digits of `number`.
std::string replacementSuffix(std::uint32_t number);
