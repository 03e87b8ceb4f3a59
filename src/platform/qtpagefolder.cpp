#include "platform/qtpagefolder.h"

#include <QByteArray>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Renamed before its bytes reach the disk, a page could be found empty
// under its name after a power cut.
bool syncToDisk(QFileDevice& file) {
#ifdef Q_OS_WIN
  return _commit(file.handle()) == 0;
#else
  return ::fsync(file.handle()) == 0;
#endif
}

// Anything at all under the name, a link that leads nowhere included.
bool isTaken(const QString& path) {
  const QFileInfo entry(path);
  return entry.exists() || entry.isSymLink();
}

}  // namespace

PageFolder::Outcome QtPageFolder::keep(const QString& path, const QByteArray& page) {
  QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.page-XXXXXX.part"));
  if (!file.open()) return Outcome::Failed;
  // A temporary file is its owner's alone; a page is for anyone at the
  // machine to read, as any document there.
  if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther))
    return Outcome::Failed;
  if (file.write(page) != page.size() || !file.flush() || !syncToDisk(file))
    return Outcome::Failed;
  // QTemporaryFile renames the file it holds open by a rename that never
  // replaces anything; QFile::rename would fall back to copying onto the
  // name, through a link if one stands there.
  if (file.rename(path)) {
    file.setAutoRemove(false);
    return Outcome::Kept;
  }
  return isTaken(path) ? Outcome::NameTaken : Outcome::Failed;
}
