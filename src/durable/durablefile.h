#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

// The file layer under the log: plain C++ over POSIX (durablefile_posix.cpp)
// or Win32 (durablefile_windows.cpp), no Qt, so it builds and is tested with
// any toolchain of either system.

// One regular file open for appending: the few calls of the operating system
// that a durable append is made of.
class DurableFile {
public:
  virtual ~DurableFile() = default;

  // The file's size now.
  virtual std::optional<std::uint64_t> size() = 0;
  // Reads up to `count` bytes at `offset`; how many were read.
  virtual std::optional<std::size_t> readAt(char* buffer, std::size_t count, std::uint64_t offset) = 0;
  // One write at the end of the file: how many bytes it stored, fewer than
  // asked when the disk filled part-way; nothing when it stored none.
  virtual std::optional<std::size_t> write(std::string_view bytes) = 0;
  // Cuts the file back to `size` bytes.
  virtual bool truncate(std::uint64_t size) = 0;
  // Returns once the file's data is on the disk.
  virtual bool flush() = 0;
};

// Opens `path` for appending and creates it when missing. Anything but a
// regular file (a pipe, a device, a folder) is refused without waiting on
// it, as is a path that cannot be opened: the result is then null.
std::unique_ptr<DurableFile> openDurableFile(const std::filesystem::path& path);

// Appends one line so that no torn line stays and two lines never merge:
// a last line left without its line end (by a crash) gets one first, the
// bytes go out in one write whose length is checked, a write that stored
// only part is cut back off, and the line is flushed to disk before this
// returns true.
bool appendDurably(DurableFile& file, std::string_view line);

// Flushes a folder's entries to disk, so that a file just created in it
// survives a power loss. Does nothing where a folder needs no sync.
void syncFolderToDisk(const std::filesystem::path& folder);
