/*
 * Reads one entry of a folder through a descriptor that, once opened, answers every later
 * question, so renaming or replacing the entry does not change which file is read.
 * FileInFolder::open goes from a descriptor of the folder to one of the entry, checks kind and
 * size with fstat, and hands descriptor and identity to an object whose destructor closes it. The
 * helpers turn file modes and errno values into a Refusal.
 */
#include "durable/fileinfolder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
FileIdentity identityOfStatus(const struct stat& status) {
  // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005. Path lookups and open
  // descriptors both come through here, so their identities compare field by field.
  return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::uint64_t(status.st_size),
          std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
          std::int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
}

FileInFolder::Refusal refusalOfKind(mode_t mode) {
  if (S_ISDIR(mode)) return FileInFolder::Refusal::Folder;
  if (S_ISFIFO(mode)) return FileInFolder::Refusal::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileInFolder::Refusal::Device;
  if (S_ISLNK(mode)) return FileInFolder::Refusal::Link;
  return FileInFolder::Refusal::OtherKind;
}

FileInFolder::Refusal refusalOfError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileInFolder::Refusal::Missing;
    case ELOOP:  // O_NOFOLLOW met a link
      return FileInFolder::Refusal::Link;
    case ENXIO:  // a socket, or a device that is not there
      return FileInFolder::Refusal::OtherKind;
    default:
      return FileInFolder::Refusal::Unopenable;
  }
}

std::nullptr_t refuse(FileInFolder::Refusal refusal, FileInFolder::Refusal* why) {
  if (why) *why = refusal;
  return nullptr;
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

std::unique_ptr<FileInFolder> FileInFolder::open(const std::filesystem::path& folder,
                                                 const std::filesystem::path& name, std::uint64_t maxSize,
                                                 Refusal* why) {
  const std::string& entry = name.native();
  // O_NOFOLLOW guards only the last component, so a name such as "a/b" could pass through a link
  // at "a"; it is refused before any call.
  if (entry.empty() || entry.find('/') != std::string::npos || entry == "." || entry == "..")
    return refuse(Refusal::Unopenable, why);
  // The folder itself may be a link the operator made: it is followed.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return refuse(refusalOfError(errno), why);
  const int fd = ::openat(folderFd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Kept before close(), which may overwrite errno.
  const int openError = errno;
  ::close(folderFd);
  if (fd < 0) return refuse(refusalOfError(openError), why);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    return refuse(Refusal::Unopenable, why);
  }
  // A file of exactly maxSize bytes is accepted. Kind outranks size in the reason given, so a
  // folder is never reported as TooLarge.
  if (!S_ISREG(status.st_mode) || std::uint64_t(status.st_size) > maxSize) {
    ::close(fd);
    return refuse(S_ISREG(status.st_mode) ? Refusal::TooLarge : refusalOfKind(status.st_mode), why);
  }
  // The constructor is private, out of reach of std::make_unique. From here the object owns fd.
  return std::unique_ptr<FileInFolder>(new FileInFolder(fd, identityOfStatus(status)));
}

std::optional<FileIdentity> FileInFolder::identityNow() const {
  struct stat status {};
  if (::fstat(int(m_handle), &status) != 0) return std::nullopt;
  return identityOfStatus(status);
}

std::int64_t FileInFolder::readAt(std::uint64_t offset, char* into, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    // A short read is continued: with 10 bytes asked and 6 delivered, the next call asks for 4 at
    // offset + 6. An error gives -1 even when earlier rounds delivered bytes.
    const ssize_t n = ::pread(int(m_handle), into + done, count - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += std::size_t(n);
  }
  return std::int64_t(done);
}

std::uint64_t FileInFolder::dataFrom(std::uint64_t offset) const {
#ifdef SEEK_DATA
  // Moves the descriptor's offset, which no read here uses (pread).
  const off_t data = ::lseek(int(m_handle), off_t(offset), SEEK_DATA);
  if (data >= 0) return std::uint64_t(data);
  if (errno == ENXIO) {  // only a hole up to the end
    struct stat status {};
    // ENXIO also comes for an offset past the end, so the maximum keeps the result from going
    // backwards: offset 120 in a file of 100 bytes gives 120.
    if (::fstat(int(m_handle), &status) == 0) return std::max(offset, std::uint64_t(status.st_size));
  }
#endif
  return offset;
}
