#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

// What tells one version of a file from another: which file it is on its
// volume, its size, its time of last change and the time its contents or
// attributes last changed. The last is the system's own (st_ctime, on
// Windows the change time): no one can set it back, so a rewrite of the same
// size whose time of last change is set back still tells.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file that `path` names now (a link followed),
// looked up without opening the file for reading; nothing when the path
// names no regular file. Equal to FileInFolder's identity of the same file
// in the same state.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

// A regular file that is an entry of a folder, opened once for reading:
// never through a link, never waiting (a pipe or a device with that name is
// refused as it is opened, not after), and its type and size taken from the
// open file itself, so whatever happens to the name meanwhile, the bytes
// read are those of the file that was checked. POSIX: openat on a handle of
// the folder with O_NOFOLLOW | O_NONBLOCK, then fstat. Win32: CreateFileW
// that opens a reparse point itself rather than what it names, then the
// handle's own information.
class FileInFolder {
public:
  ~FileInFolder();
  FileInFolder(const FileInFolder&) = delete;
  FileInFolder& operator=(const FileInFolder&) = delete;

  // Why open gave no file.
  enum class Refusal {
    Missing,     // no entry of that name (or no such folder)
    Link,        // a link, never followed
    Folder,
    Pipe,
    Device,
    OtherKind,   // a socket or another kind that is no regular file
    TooLarge,    // larger than maxSize
    Unopenable,  // not allowed, or a bad name
  };

  // Null when the folder has no regular file of that name (a link, a
  // folder, a pipe, a device), when it is larger than maxSize, or it cannot
  // be opened; why, into *why when given. `name` is one entry's name,
  // without separators.
  static std::unique_ptr<FileInFolder> open(const std::filesystem::path& folder, const std::filesystem::path& name,
                                            std::uint64_t maxSize, Refusal* why = nullptr);

  // The identity when opened.
  const FileIdentity& identity() const { return m_identity; }
  // The identity of the open file as it stands now; nothing when the system
  // cannot tell.
  std::optional<FileIdentity> identityNow() const;
  // Up to `count` bytes from `offset` (fewer at the end of the file); -1
  // when the read fails.
  std::int64_t readAt(std::uint64_t offset, char* into, std::size_t count) const;
  // The offset of the first stored byte at or after offset, past the holes
  // of a sparse file: the size when none follows, offset itself where the
  // system cannot tell.
  std::uint64_t dataFrom(std::uint64_t offset) const;

private:
  FileInFolder(std::intptr_t handle, const FileIdentity& identity);

  std::intptr_t m_handle;  // a descriptor (POSIX) or a HANDLE (Win32)
  FileIdentity m_identity;
};
