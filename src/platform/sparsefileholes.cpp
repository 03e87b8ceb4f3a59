/*
 * Passes the hole query on to the file layer, converting the offset types.
 */
#include "platform/sparsefileholes.h"

#include "durable/fileinfolder.h"

qint64 SparseFileHoles::dataFrom(const FileInFolder& file, qint64 offset) const {
  return qint64(file.dataFrom(std::uint64_t(offset)));
}
