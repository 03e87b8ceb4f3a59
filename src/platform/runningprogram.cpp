#include "platform/runningprogram.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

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
    // Held open until the program ends: the folder's only name Qt can spell.
    const int handle = ::open(folderBytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return std::nullopt;
    folder = QStringLiteral("/proc/self/fd/%1").arg(handle);
  }
  return ProgramLocation::ofExecutable(folder, ProgramLocation::fileNameText(path.mid(slash + 1)));
}

#elif defined(Q_OS_WIN)

#include <QDir>
#include <string>
#include <windows.h>

std::optional<ProgramLocation> locateRunningProgram() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    if (buffer.size() >= 32768) return std::nullopt;  // longer than any path
    buffer.resize(buffer.size() * 2);
  }
  const QString path = QDir::fromNativeSeparators(QString::fromStdWString(buffer));
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash <= 0) return std::nullopt;
  return ProgramLocation::ofExecutable(path.left(slash), path.mid(slash + 1));
}

#else

#include <QCoreApplication>
#include <QFileInfo>

std::optional<ProgramLocation> locateRunningProgram() {
  const QFileInfo executable(QCoreApplication::applicationFilePath());
  if (executable.filePath().isEmpty()) return std::nullopt;
  return ProgramLocation::ofExecutable(executable.absolutePath(), executable.fileName());
}

#endif
