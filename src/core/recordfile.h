#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <variant>

// One item of a record line, and one target that a read fills.
using RecordItem = std::variant<qint16, QString, float>;
using RecordTarget = std::variant<qint16*, QString*, float*>;

// The bytes of one record line: items separated by commas, texts in double
// quotes (unchanged, no escape), numbers bare with a point, then CR LF.
// Texts are stored one byte a character (Latin-1).
QByteArray recordLineBytes(const QList<RecordItem>& items);

// One open text file of record lines. Every caller opens, uses and closes
// its file within one operation.
class RecordFile {
public:
  enum class Mode { Read, WriteAnew, Append };

  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  bool open(const QString& path, Mode mode);  // Read fails when the file is missing
  bool WriteRecordLine(const QList<RecordItem>& items);  // one whole line
  // Fills the targets in order from the current position; false when the
  // file ends first (the targets read before stay stored).
  bool ReadRecordItems(const QList<RecordTarget>& targets);
  void close();  // closing a file that was never opened does nothing

private:
  QFile m_file;
};
