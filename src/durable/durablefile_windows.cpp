#include "durable/durablefile.h"

#include <limits>
#include <windows.h>

namespace {

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = DWORD(offset & 0xFFFFFFFFu);
  overlapped.OffsetHigh = DWORD(offset >> 32);
  return overlapped;
}

class WindowsDurableFile final : public DurableFile {
public:
  explicit WindowsDurableFile(HANDLE handle) : m_handle(handle) {}
  ~WindowsDurableFile() override { CloseHandle(m_handle); }
  WindowsDurableFile(const WindowsDurableFile&) = delete;
  WindowsDurableFile& operator=(const WindowsDurableFile&) = delete;

  std::optional<std::uint64_t> size() override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_handle, &size)) return std::nullopt;
    return std::uint64_t(size.QuadPart);
  }

  std::optional<std::size_t> readAt(char* buffer, std::size_t count, std::uint64_t offset) override {
    if (count > std::numeric_limits<DWORD>::max()) return std::nullopt;
    OVERLAPPED overlapped = at(offset);
    DWORD got = 0;
    if (!ReadFile(m_handle, buffer, DWORD(count), &got, &overlapped) && GetLastError() != ERROR_HANDLE_EOF)
      return std::nullopt;
    return std::size_t(got);
  }

  // The offset of all ones bits writes at the end of the file, whatever
  // else appended meanwhile (as FILE_APPEND_DATA alone would, which would
  // not allow SetEndOfFile).
  std::optional<std::size_t> write(std::string_view bytes) override {
    if (bytes.size() > std::numeric_limits<DWORD>::max()) return std::nullopt;
    OVERLAPPED overlapped = at(std::numeric_limits<std::uint64_t>::max());
    DWORD written = 0;
    const BOOL done = WriteFile(m_handle, bytes.data(), DWORD(bytes.size()), &written, &overlapped);
    if (!done && written == 0) return std::nullopt;
    return std::size_t(written);
  }

  bool truncate(std::uint64_t size) override {
    LARGE_INTEGER position{};
    position.QuadPart = LONGLONG(size);
    return SetFilePointerEx(m_handle, position, nullptr, FILE_BEGIN) && SetEndOfFile(m_handle);
  }

  bool flush() override { return FlushFileBuffers(m_handle) != 0; }

private:
  HANDLE m_handle;
};

}  // namespace

std::unique_ptr<DurableFile> openDurableFile(const std::filesystem::path& path) {
  // Opening a pipe or a device does not wait; the type is checked on the
  // open handle, so nothing can be swapped in between. A folder does not
  // open without FILE_FLAG_BACKUP_SEMANTICS. Others may read, write and
  // rename the file meanwhile, as they may a file opened by QFile.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  return std::make_unique<WindowsDurableFile>(handle);
}

// Nothing to do: Win32 has no call that flushes a folder. NTFS records the
// new entry in its metadata journal, and FlushFileBuffers on the file writes
// that journal out up to the file's own changes, so the entry is on disk
// once the line is.
void syncFolderToDisk(const std::filesystem::path&) {}
