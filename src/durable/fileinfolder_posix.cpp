/*
 * Works on open handles rather than on names: the folder is opened, the entry is opened relative
 * to it, and type, size and identity come from fstat on that descriptor. The object then owns the
 * descriptor until its destructor closes it. Reads go by explicit position, so they share no file
 * offset.
 */
#include "durable/fileinfolder.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
FileIdentity identityOfStatus(const struct stat& status) {
  // Seconds and nanoseconds join in one number: 2 s and 5 ns give 2000000005.
  return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::uint64_t(status.st_size),
          std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}
}  // namespace

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return identityOfStatus(status);
}

FileInFolder::FileInFolder(std::intptr_t handle, const FileIdentity& identity)
    : m_handle(handle), m_identity(identity) {}

FileInFolder::~FileInFolder() {
  ::close(int(m_handle));
}

std::unique_ptr<FileInFolder> FileInFolder::open(const std::filesystem::path& folder, std::string_view name,
                                                 std::uint64_t maxSize) {
  // A separator or ".." would let openat reach outside the folder.
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return nullptr;
  // The folder itself may be a link the operator made: it is followed.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return nullptr;
  const int fd = ::openat(folderFd, std::string(name).c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  ::close(folderFd);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || std::uint64_t(status.st_size) > maxSize) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileInFolder>(new FileInFolder(fd, identityOfStatus(status)));
}

std::int64_t FileInFolder::readAt(std::uint64_t offset, char* into, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    // pread may give fewer bytes than asked, so the loop continues behind them: 10 bytes wanted at
    // 100 with 4 read leaves 6 wanted at 104.
    const ssize_t n = ::pread(int(m_handle), into + done, count - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += std::size_t(n);
  }
  return std::int64_t(done);
}
