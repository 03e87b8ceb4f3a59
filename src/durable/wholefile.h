#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

// Whole small files (the settings files), through the system's own calls, so
// that a name is reached byte for byte, whatever its encoding: plain C++
// over POSIX (wholefile_posix.cpp) or Win32 (wholefile_windows.cpp).

// What a path names, links followed: a link that leads nowhere is Other.
struct PathEntry {
  enum class Kind { Missing, RegularFile, Other };
  Kind kind = Kind::Missing;
  std::uint64_t size = 0;  // of a regular file
};
PathEntry lookUpEntry(const std::filesystem::path& path);

// Opens a regular file for reading, without waiting on anything else (a
// pipe, a device): a descriptor of the C runtime (on POSIX the system's
// own), or -1.
int openFileForReading(const std::filesystem::path& path);
void closeFileForReading(int descriptor);

// A file being replaced whole or not at all: the bytes go to a new file
// beside it, which commit() flushes to disk and renames over it. Until then,
// and whenever a step fails, the old file stays byte for byte; a
// replacement dropped before its commit removes its new file.
class FileReplacement {
public:
  virtual ~FileReplacement() = default;
  // All the bytes, or false.
  virtual bool write(std::string_view bytes) = 0;
  virtual bool commit() = 0;
};

// Null when `path` names something other than a regular file or no new file
// can be made beside it. On POSIX a link is followed, so the file it names
// is replaced, and an existing file keeps its permissions. The new file is
// named as the file replaced, ".~kelvoras-" and eight hexadecimal digits.
std::unique_ptr<FileReplacement> beginFileReplacement(const std::filesystem::path& path);

// Removes the new files that replacements of `path` left behind when the
// program ended before their commit (a crash, a kill during the flush):
// regular files in the folder of `path` itself named as it, ".~kelvoras-"
// and eight lowercase hexadecimal digits. Nothing else is touched, and no
// link is followed: a leftover beside the file a link leads to stays, as
// that folder is not the program's own. For start-up, before the program
// writes the file.
void removeLeftoverReplacements(const std::filesystem::path& path);
