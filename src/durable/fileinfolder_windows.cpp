#include "durable/fileinfolder.h"

#include <algorithm>
#include <string>
#include <windows.h>

namespace {
std::uint64_t joined(DWORD high, DWORD low) { return (std::uint64_t(high) << 32) | low; }

// The identity of an open handle, whatever its kind; nothing when the
// system cannot tell.
std::optional<FileIdentity> identityOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandle(file, &info) ||
      !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
    return std::nullopt;
  // Both times in 100 ns steps.
  const std::uint64_t written = joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  return FileIdentity{info.dwVolumeSerialNumber, joined(info.nFileIndexHigh, info.nFileIndexLow),
                      joined(info.nFileSizeHigh, info.nFileSizeLow), std::int64_t(written * 100),
                      std::int64_t(basic.ChangeTime.QuadPart) * 100};
}

// What keeps an open handle from being a regular file; nothing when it is one.
std::optional<FileInFolder::Refusal> notRegular(HANDLE file) {
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE: return FileInFolder::Refusal::Pipe;
    case FILE_TYPE_CHAR: return FileInFolder::Refusal::Device;
    default: return FileInFolder::Refusal::OtherKind;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return FileInFolder::Refusal::Unopenable;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileInFolder::Refusal::Link;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileInFolder::Refusal::Folder;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return FileInFolder::Refusal::Device;
  return std::nullopt;
}

std::nullptr_t refuse(FileInFolder::Refusal refusal, FileInFolder::Refusal* why) {
  if (why) *why = refusal;
  return nullptr;
}
}  // namespace

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
  // The attributes only, and a link followed to its file.
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = notRegular(file) ? std::nullopt : identityOfHandle(file);
  CloseHandle(file);
  return identity;
}

FileInFolder::FileInFolder(std::intptr_t handle, const FileIdentity& identity)
    : m_handle(handle), m_identity(identity) {}

FileInFolder::~FileInFolder() {
  CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

std::unique_ptr<FileInFolder> FileInFolder::open(const std::filesystem::path& folder,
                                                 const std::filesystem::path& name, std::uint64_t maxSize,
                                                 Refusal* why) {
  const std::wstring& entry = name.native();
  if (entry.empty() || entry.find_first_of(L"/\\:") != std::wstring::npos || entry == L"." || entry == L"..")
    return refuse(Refusal::Unopenable, why);
  // FILE_FLAG_OPEN_REPARSE_POINT: a link or junction is opened itself, and
  // then refused below, rather than followed. FILE_FLAG_BACKUP_SEMANTICS: a
  // folder opens too, so that it is refused as a folder.
  const HANDLE file = CreateFileW((folder / name).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return refuse(missing ? Refusal::Missing : Refusal::Unopenable, why);
  }
  const std::optional<Refusal> kind = notRegular(file);
  const std::optional<FileIdentity> identity = kind ? std::nullopt : identityOfHandle(file);
  if (!identity || identity->size > maxSize) {
    CloseHandle(file);
    return refuse(kind ? *kind : identity ? Refusal::TooLarge : Refusal::Unopenable, why);
  }
  return std::unique_ptr<FileInFolder>(new FileInFolder(reinterpret_cast<std::intptr_t>(file), *identity));
}

std::optional<FileIdentity> FileInFolder::identityNow() const {
  return identityOfHandle(reinterpret_cast<HANDLE>(m_handle));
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

// Where the stored ranges of a sparse file lie is not asked here: no hole is
// known, and a reader reads through the zeros.
std::uint64_t FileInFolder::dataFrom(std::uint64_t offset) const { return offset; }
