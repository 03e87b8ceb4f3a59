#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Within the file layer: the names a replacement gives its new file, the
// target's name, a point and eight lowercase hexadecimal digits
// (Probe.ini.0c4f19ab), on every system, so that those a crash left behind
// can be told from any other file.

// The point and the eight digits of `number`.
std::string replacementSuffix(std::uint32_t number);

// Removes the regular files in the folder of `target` named as replacements
// of it; links, folders and every other name stay. Failures are passed over:
// a leftover that cannot go now does no harm.
void removeReplacementsBeside(const std::filesystem::path& target);
