/*
 * Replaces a whole file on Windows by writing the new bytes to a temporary file beside it and
 * renaming that over the target; it also looks up paths and opens regular files for reading.
 * beginFileReplacement creates the temporary and hands its handle to a WindowsFileReplacement,
 * whose caller writes any number of times and then commits once. Destroying the object without a
 * successful commit deletes the temporary.
 */
#include "durable/wholefile.h"

#include "durable/replacementnames.h"

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <windows.h>

PathEntry lookUpEntry(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = GetLastError();
    // Only a missing file or folder counts as no entry; any other error, such as denied access,
    // gives Other, which makes beginFileReplacement refuse the path.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathEntry{}
                                                                          : PathEntry{PathEntry::Kind::Other, 0};
  }
  if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return {PathEntry::Kind::Other, 0};
  return {PathEntry::Kind::RegularFile, (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow};
}

int openFileForReading(const std::filesystem::path& path) {
  // Without _O_BINARY the runtime would turn CR LF into LF and take a Ctrl-Z as the end of the
  // file.
  const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return -1;
  struct _stat64 status {};
  // A device name (COM1, NUL) opens as a character device.
  if (::_fstat64(fd, &status) != 0 || !(status.st_mode & _S_IFREG)) {
    ::_close(fd);
    return -1;
  }
  return fd;
}

void closeFileForReading(int descriptor) {
  ::_close(descriptor);
}

namespace {

class WindowsFileReplacement final : public FileReplacement {
public:
  WindowsFileReplacement(std::wstring target, std::wstring temporary, HANDLE file)
      : m_target(std::move(target)), m_temporary(std::move(temporary)), m_file(file) {}
  ~WindowsFileReplacement() override {
    // The handle shares nothing, so it must be closed before DeleteFileW can remove the file.
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    if (!m_committed) DeleteFileW(m_temporary.c_str());
  }
  WindowsFileReplacement(const WindowsFileReplacement&) = delete;
  WindowsFileReplacement& operator=(const WindowsFileReplacement&) = delete;

  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      // WriteFile counts in 32 bits, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
      const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD written = 0;
      if (!WriteFile(m_file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
      bytes.remove_prefix(written);
    }
    return true;
  }

  bool commit() override {
    if (m_file == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(m_file);
    const bool closed = CloseHandle(m_file);
    // Cleared before the results are checked, so the destructor never closes the handle twice and
    // a second commit returns false.
    m_file = INVALID_HANDLE_VALUE;
    // The flush comes before the rename, so the target's name does not pass to bytes still waiting
    // in the cache.
    if (!flushed || !closed ||
        !MoveFileExW(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return false;
    m_committed = true;
    return true;
  }

private:
  std::wstring m_target;
  std::wstring m_temporary;
  HANDLE m_file;
  bool m_committed = false;
};

}  // namespace

std::unique_ptr<FileReplacement> beginFileReplacement(const std::filesystem::path& path) {
  if (lookUpEntry(path).kind == PathEntry::Kind::Other) return nullptr;
  // A name no one else took, of the shape removeLeftoverReplacements knows.
  static std::mt19937 names{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string suffix = replacementSuffix(std::uint32_t(names()));
    std::wstring temporary = path.native() + std::wstring(suffix.begin(), suffix.end());
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
      return std::make_unique<WindowsFileReplacement>(path.native(), std::move(temporary), file);
    // Only a name already taken is worth another try with a new suffix.
    if (GetLastError() != ERROR_FILE_EXISTS) return nullptr;
  }
  return nullptr;
}
