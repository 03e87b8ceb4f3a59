#pragma once

#include "core/recorditems.h"

#include <QFile>
#include <QList>
#include <QString>
#include <optional>

// One text file of record lines, read from its start. Every caller opens,
// reads and closes its file within one operation.
class RecordFileReader {
public:
  // Fails when the path is missing or not a regular file (a device or a
  // pipe could block or never end).
  bool open(const QString& path);
  // Fills the targets in order from the current position; false when the
  // file ends first (the targets read before stay stored). See RecordItemReader.
  bool ReadRecordItems(const QList<RecordTarget>& targets);
  // Whether a read so far cut a text at a double quote inside it (see
  // RecordItemReader::droppedCharacters).
  bool droppedCharacters() const { return m_reader && m_reader->droppedCharacters(); }
  // Whether the file held nothing but blanks and line ends up to where
  // reading stopped (see RecordItemReader::heldNoItems).
  bool heldNoItems() const { return m_reader && m_reader->heldNoItems(); }
  // Closing a file that was never opened does nothing.
  void close();

private:
  QFile m_file;
  std::optional<RecordItemReader> m_reader;  // reads m_file: declared after it, gone before it
};
