#include "core/recordfileappender.h"

#include "durable/durablefile.h"
#include "durable/nativepath.h"

#include <string_view>

// Out of line: DurableFile is complete only here.
RecordFileAppender::RecordFileAppender() = default;

RecordFileAppender::~RecordFileAppender() = default;

bool RecordFileAppender::open(const QString& path) {
  close();
  // The file layer takes the path's own bytes.
  m_file = openDurableFile(nativePath(path));
  return m_file != nullptr;
}

bool RecordFileAppender::WriteRecordLine(const QList<RecordItem>& items) {
  if (!m_file) return false;
  const QByteArray line = recordLineBytes(items);
  return appendDurably(*m_file, std::string_view(line.constData(), std::size_t(line.size())));
}

void RecordFileAppender::close() {
  m_file.reset();
}
