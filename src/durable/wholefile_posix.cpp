/*
 * Looks up, opens and replaces whole files. A replacement starts in beginFileReplacement, which
 * settles the real target and creates the new file; the caller then writes any number of pieces
 * and calls commit() once. The descriptor and the committed flag tell the destructor what is left
 * to close or remove.
 */
#include "durable/wholefile.h"

#include "durable/durablefile.h"
#include "durable/replacementnames.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

PathEntry lookUpEntry(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0)
    return S_ISREG(status.st_mode) ? PathEntry{PathEntry::Kind::RegularFile, std::uint64_t(status.st_size)}
                                   : PathEntry{PathEntry::Kind::Other, 0};
  // When stat fails but lstat succeeds, the entry is a link that cannot be followed. When both
  // fail the result is Missing, whatever the error was.
  return ::lstat(path.c_str(), &status) == 0 ? PathEntry{PathEntry::Kind::Other, 0} : PathEntry{};
}

int openFileForReading(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO that has no writer would wait for one. The
  // type is checked on the open file itself.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  // Setting the flags to 0 clears O_NONBLOCK; the access mode is not changed by F_SETFL.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void closeFileForReading(int descriptor) {
  ::close(descriptor);
}

namespace {

// A new file beside `target` under a name no one else took: the created
// file gets 0666 less the umask, as any new file of the program.
int createBeside(const std::string& target, std::string& temporary) {
  static std::mt19937 names{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = target + replacementSuffix(std::uint32_t(names()));
    // O_EXCL fails on a name already taken, even by a link, so no existing file is opened or cut.
    // Only that failure draws another number; any other error ends the search at once.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

class PosixFileReplacement final : public FileReplacement {
public:
  PosixFileReplacement(std::string target, std::string temporary, int fd)
      : m_target(std::move(target)), m_temporary(std::move(temporary)), m_fd(fd) {}
  ~PosixFileReplacement() override {
    if (m_fd >= 0) ::close(m_fd);
    // Also covers a commit() that failed: the new file goes and the target stays.
    if (!m_committed) ::unlink(m_temporary.c_str());
  }
  PosixFileReplacement(const PosixFileReplacement&) = delete;
  PosixFileReplacement& operator=(const PosixFileReplacement&) = delete;

  bool write(std::string_view bytes) override {
    // Partial writes go on from where they stopped: of 10 bytes with 4 stored, the remaining 6 are
    // sent next. Empty input succeeds without a system call.
    while (!bytes.empty()) {
      const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(std::size_t(written));
    }
    return true;
  }

  bool commit() override {
    if (m_fd < 0) return false;
    // The flush comes before the rename, so that after a power loss the target's name does not
    // lead to data that never reached the disk.
    const bool flushed = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    // Closed whatever the flush gave, and marked so at once: the destructor does not close the
    // number again, and a second commit() returns false.
    m_fd = -1;
    if (!flushed || !closed || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) return false;
    // Set as soon as the rename is done, since the temporary name is then gone; the folder sync
    // after it does not affect the result.
    m_committed = true;
    syncFolderToDisk(std::filesystem::path(m_target).parent_path());
    return true;
  }

private:
  std::string m_target;
  std::string m_temporary;
  int m_fd;
  bool m_committed = false;
};

// The file that a replacement of `path` replaces: the path, or the file a
// link there leads to; nothing when the link leads nowhere.
std::optional<std::string> replacedFile(const std::filesystem::path& path) {
  struct stat status {};
  // A path that does not exist is returned as it is, so a replacement can also create a file.
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path.native();
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return std::nullopt;
  return std::string(resolved);
}

}  // namespace

std::unique_ptr<FileReplacement> beginFileReplacement(const std::filesystem::path& path) {
  const std::optional<std::string> replaced = replacedFile(path);
  if (!replaced) return nullptr;
  const std::string& target = *replaced;
  struct stat status {};
  const bool existed = ::stat(target.c_str(), &status) == 0;
  if (existed && !S_ISREG(status.st_mode)) return nullptr;

  std::string temporary;
  const int fd = createBeside(target, temporary);
  if (fd < 0) return nullptr;
  auto replacement = std::make_unique<PosixFileReplacement>(target, temporary, fd);
  // The object already owns fd and the new file, so a failure here closes and removes both. The
  // mask drops the file type and keeps the permission bits: 0100640 becomes 0640, set without
  // regard to the umask.
  if (existed && ::fchmod(fd, status.st_mode & 07777) != 0) return nullptr;
  return replacement;
}
