#include "durable/replacementnames.h"

#include "durable/wholefile.h"

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A mark no one gives a file by hand: a dated backup such as
// Probe.ini.20261214 must never pass for a leftover.
constexpr char Mark[] = ".~kelvoras-";
constexpr std::size_t MarkLength = sizeof Mark - 1;
constexpr std::size_t DigitCount = 8;

template <class Char>
bool isLowerHexDigit(Char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// `name` is `targetName`, the mark and eight lowercase hexadecimal digits.
template <class Char>
bool isReplacementName(const std::basic_string<Char>& name, const std::basic_string<Char>& targetName) {
  if (name.size() != targetName.size() + MarkLength + DigitCount || name.compare(0, targetName.size(), targetName) != 0)
    return false;
  for (std::size_t i = 0; i < MarkLength; ++i)
    if (name[targetName.size() + i] != Char(Mark[i])) return false;
  for (std::size_t i = targetName.size() + MarkLength; i < name.size(); ++i)
    if (!isLowerHexDigit(name[i])) return false;
  return true;
}

}  // namespace

std::string replacementSuffix(std::uint32_t number) {
  char suffix[MarkLength + DigitCount + 1];
  std::snprintf(suffix, sizeof suffix, "%s%08x", Mark, unsigned(number));
  return suffix;
}

void removeLeftoverReplacements(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const auto targetName = target.filename().native();
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::directory_entry& entry = *entries;
    std::error_code statusError;
    // Only what a replacement makes: a regular file, not a link to one.
    if (!isReplacementName(entry.path().filename().native(), targetName) ||
        entry.symlink_status(statusError).type() != fs::file_type::regular)
      continue;
    std::error_code removeError;
    fs::remove(entry.path(), removeError);
  }
}
