#include "core/recordfilereader.h"

#include "durable/nativepath.h"
#include "durable/wholefile.h"

bool RecordFileReader::open(const QString& path) {
  close();
  // The file layer takes the path's own bytes: a name that Qt cannot spell
  // (not UTF-8) is still this file.
  const int descriptor = openFileForReading(nativePath(path));
  if (descriptor < 0) return false;
  if (!m_file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    closeFileForReading(descriptor);
    return false;
  }
  m_reader.emplace(m_file);
  return true;
}

bool RecordFileReader::ReadRecordItems(const QList<RecordTarget>& targets) {
  return m_reader && m_reader->read(targets);
}

void RecordFileReader::close() {
  m_reader.reset();
  m_file.close();
}
