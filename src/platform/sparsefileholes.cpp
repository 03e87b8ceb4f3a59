#include "platform/sparsefileholes.h"

#include <QFile>

#if defined(Q_OS_LINUX)

#include <cerrno>
#include <unistd.h>

qint64 SparseFileHoles::dataFrom(QFile& file, qint64 offset) const {
  // Moves the descriptor's offset: the reader seeks to the result anyway.
  const off_t data = ::lseek(file.handle(), off_t(offset), SEEK_DATA);
  if (data >= 0) return qint64(data);
  return errno == ENXIO ? file.size() : offset;  // ENXIO: only a hole up to the end
}

#else

qint64 SparseFileHoles::dataFrom(QFile&, qint64 offset) const { return offset; }

#endif
