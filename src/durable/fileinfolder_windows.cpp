/*
 * Opens a file by its full path and judges it afterwards by what the open handle reports, so type,
 * size and identity belong to the very file that readAt reads. The path lookup and the class share
 * one function for that judgement, which keeps their identities comparable. A handle that passes
 * is owned by the object and closed in its destructor; on a refusal it is closed at once.
 */
#include "durable/fileinfolder.h"

#include <algorithm>
#include <windows.h>

namespace {
// The identity of an open handle, when it is a regular file.
std::optional<FileIdentity> regularIdentity(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  const bool regular =
      GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
      !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
  if (!regular) return std::nullopt;
  // The count starts in 1601, that of POSIX in 1970, so the number tells versions of a file apart
  // but is no date common to both systems.
  const std::uint64_t written = (std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                info.ftLastWriteTime.dwLowDateTime;  // 100 ns steps
  return FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                      (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow, std::int64_t(written * 100)};
}
}  // namespace

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
  // No access asked: the attributes only, and a link followed to its file.
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = regularIdentity(file);
  CloseHandle(file);
  return identity;
}

FileInFolder::FileInFolder(std::intptr_t handle, const FileIdentity& identity)
    : m_handle(handle), m_identity(identity) {}

FileInFolder::~FileInFolder() {
  CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

std::unique_ptr<FileInFolder> FileInFolder::open(const std::filesystem::path& folder, std::string_view name,
                                                 std::uint64_t maxSize) {
  // A colon is refused too, since "a:b" names the stream b of the file a, not an entry of the
  // folder.
  if (name.empty() || name.find_first_of("/\\:") != std::string_view::npos || name == "." || name == "..")
    return nullptr;
  const std::filesystem::path path = folder / std::filesystem::path(std::string(name));
  // FILE_FLAG_OPEN_REPARSE_POINT: a link or junction is opened itself, and
  // then refused below, rather than followed.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const std::optional<FileIdentity> identity = regularIdentity(file);
  // No object owns the handle yet, so it is closed here. A file of exactly maxSize passes.
  if (!identity || identity->size > maxSize) {
    CloseHandle(file);
    return nullptr;
  }
  return std::unique_ptr<FileInFolder>(new FileInFolder(reinterpret_cast<std::intptr_t>(file), *identity));
}

std::int64_t FileInFolder::readAt(std::uint64_t offset, char* into, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    OVERLAPPED at{};
    const std::uint64_t from = offset + done;
    // The position is passed in two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    at.Offset = DWORD(from);
    at.OffsetHigh = DWORD(from >> 32);
    // ReadFile takes a 32-bit count, so a longer read goes in steps of at most 1 GiB.
    const DWORD chunk = DWORD(std::min<std::size_t>(count - done, 1u << 30));
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(m_handle), into + done, chunk, &n, &at)) {
      // With a position given, a read starting at or behind the end fails with this code; it means
      // the end of the file, not a failed read.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return std::int64_t(done);
}
