#include "graph/foldersync.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

void syncFolder(const QString& folder) {
#ifdef Q_OS_UNIX
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the line itself is synced; an unsyncable folder is only less safe
  ::fsync(fd);
  ::close(fd);
#else
  Q_UNUSED(folder);
#endif
}
