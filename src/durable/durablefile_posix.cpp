#include "durable/durablefile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixDurableFile final : public DurableFile {
public:
  explicit PosixDurableFile(int fd) : m_fd(fd) {}
  ~PosixDurableFile() override { ::close(m_fd); }
  PosixDurableFile(const PosixDurableFile&) = delete;
  PosixDurableFile& operator=(const PosixDurableFile&) = delete;

  std::optional<std::uint64_t> size() override {
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) return std::nullopt;
    return std::uint64_t(status.st_size);
  }

  std::optional<std::size_t> readAt(char* buffer, std::size_t count, std::uint64_t offset) override {
    ssize_t got;
    do {
      got = ::pread(m_fd, buffer, count, off_t(offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return std::nullopt;
    return std::size_t(got);
  }

  // O_APPEND puts every write at the end, whatever else appended meanwhile.
  std::optional<std::size_t> write(std::string_view bytes) override {
    ssize_t written;
    do {
      written = ::write(m_fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written <= 0) return std::nullopt;
    return std::size_t(written);
  }

  bool truncate(std::uint64_t size) override { return ::ftruncate(m_fd, off_t(size)) == 0; }

  bool flush() override { return ::fsync(m_fd) == 0; }

private:
  int m_fd;
};

}  // namespace

std::unique_ptr<DurableFile> openDurableFile(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO that has no reader would wait for one. The
  // type is checked on the open file itself, so nothing can be swapped in
  // between. Read access is for the tail of the last line.
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      ::fcntl(fd, F_SETFL, O_APPEND) != 0) {  // a regular file: blocking as usual again
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixDurableFile>(fd);
}

void syncFolderToDisk(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The line itself is flushed; a folder that cannot be synced is only less safe.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
