#include "platform/runningprogram.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)

#include "durable/durablefile.h"
#include "durable/filenametext.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder at `path` by a name Qt can spell: through a handle to it held
// open until the program ends.
std::optional<QString> throughHandle(const QByteArray& path) {
  const int handle = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return std::nullopt;
  return QStringLiteral("/proc/self/fd/%1").arg(handle);
}

// The same, the folder made first when missing (and its parent synced).
std::optional<QString> madeThroughHandle(const QByteArray& path, const QByteArray& parent) {
  if (::mkdir(path.constData(), 0777) == 0) syncFolderToDisk(parent.toStdString());
  return throughHandle(path);
}

}  // namespace

std::optional<ProgramLocation> locateRunningProgram() {
  QByteArray path(256, Qt::Uninitialized);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), std::size_t(path.size()));
    if (length < 0) return std::nullopt;
    if (length < path.size()) {
      path.truncate(length);
      break;
    }
    path.resize(path.size() * 2);  // the name may have been cut
  }
  const qsizetype slash = path.lastIndexOf('/');
  if (!path.startsWith('/')) return std::nullopt;
  const QByteArray folderBytes = slash == 0 ? QByteArray("/") : path.left(slash);
  QString folder = QFile::decodeName(folderBytes);
  if (QFile::encodeName(folder) != folderBytes) {
    const std::optional<QString> held = throughHandle(folderBytes);
    if (!held) return std::nullopt;
    folder = *held;
  }
  const ProgramLocation location =
      ProgramLocation::ofExecutable(folder, FileNameText::fromBytes(path.mid(slash + 1)));
  if (!FileNameText::holdsKeptBytes(location.name())) return location;
  // Qt cannot spell the name. The settings files go only to the file layer,
  // which takes the name's bytes; the log and print folders, which Qt's
  // classes reach, are made now and reached through handles.
  const QByteArray base = folderBytes + '/' + FileNameText::toBytes(location.name());
  const std::optional<QString> logFolder = madeThroughHandle(base + "Log", folderBytes);
  const std::optional<QString> printFolder = madeThroughHandle(base + "Print", folderBytes);
  if (!logFolder || !printFolder) return std::nullopt;
  return location.withFolders(*logFolder, *printFolder);
}

bool anotherCopyRuns() {
  // Held open, and so locked, until the program ends.
  const int handle = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (handle < 0) return false;
  if (::flock(handle, LOCK_EX | LOCK_NB) == 0) return false;
  const bool held = errno == EWOULDBLOCK;
  ::close(handle);
  return held;
}

#elif defined(Q_OS_WIN)

#include <string>
#include <windows.h>

namespace {

// The full path of the program's own executable.
std::optional<std::wstring> executablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    if (buffer.size() >= 32768) return std::nullopt;  // longer than any path
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::optional<ProgramLocation> locateRunningProgram() {
  const std::optional<std::wstring> executable = executablePath();
  if (!executable) return std::nullopt;
  // Kept in its native form, as the program's file names are joined with
  // the native separator and shown so.
  const QString path = QString::fromStdWString(*executable);
  const qsizetype slash = path.lastIndexOf(u'\\');
  if (slash <= 0) return std::nullopt;
  return ProgramLocation::ofExecutable(path.left(slash), path.mid(slash + 1));
}

bool anotherCopyRuns() {
  const std::optional<std::wstring> path = executablePath();
  if (!path) return false;
  // Held open, and so locked, until the program ends.
  const HANDLE file = CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED pastTheEnd{};
  pastTheEnd.OffsetHigh = 0x7fffffff;
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &pastTheEnd)) return false;
  const bool held = GetLastError() == ERROR_LOCK_VIOLATION;
  CloseHandle(file);
  return held;
}

#else

#include <QCoreApplication>
#include <QFileInfo>

std::optional<ProgramLocation> locateRunningProgram() {
  const QFileInfo executable(QCoreApplication::applicationFilePath());
  if (executable.filePath().isEmpty()) return std::nullopt;
  return ProgramLocation::ofExecutable(executable.absolutePath(), executable.fileName());
}

bool anotherCopyRuns() { return false; }

#endif
