#include "core/recordfilewriter.h"

#include "durable/nativepath.h"
#include "durable/wholefile.h"

#include <string_view>

// Out of line: FileReplacement is complete only here.
RecordFileWriter::RecordFileWriter() = default;

RecordFileWriter::~RecordFileWriter() {
  close();
}

bool RecordFileWriter::open(const QString& path) {
  close();
  // Where the folder takes no new file, this fails (there is no fallback to
  // rewriting the file in place). The file layer takes the path's own bytes.
  m_replacement = beginFileReplacement(nativePath(path));
  m_writeFailed = false;
  return m_replacement != nullptr;
}

void RecordFileWriter::removeLeftovers(const QString& path) {
  removeLeftoverReplacements(nativePath(path));
}

bool RecordFileWriter::WriteRecordLine(const QList<RecordItem>& items) {
  if (!m_replacement || m_writeFailed) return false;
  const QByteArray line = recordLineBytes(items);
  if (m_replacement->write(std::string_view(line.constData(), std::size_t(line.size())))) return true;
  m_writeFailed = true;
  return false;
}

bool RecordFileWriter::close() {
  if (!m_replacement) return true;
  // After a failed line the replacement is dropped, and with it its file.
  const bool closedWell = !m_writeFailed && m_replacement->commit();
  m_replacement.reset();
  return closedWell;
}
