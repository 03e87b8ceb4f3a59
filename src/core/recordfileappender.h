#pragma once

#include "core/recorditems.h"

#include <QList>
#include <QString>
#include <memory>

class DurableFile;

// One text file of record lines appended to. Every caller opens, appends
// and closes its file within one operation.
// Appending goes through the durable file layer: each line in one write,
// synced to disk; a write that fails part-way is cut back off, and a last
// line left without its line end (by a crash) gets one before the next
// line, so no torn line is left by this program and two lines never merge.
class RecordFileAppender {
public:
  RecordFileAppender();
  ~RecordFileAppender();
  RecordFileAppender(const RecordFileAppender&) = delete;
  RecordFileAppender& operator=(const RecordFileAppender&) = delete;

  // Creates a missing file; fails, without waiting, when the path is not a
  // regular file.
  bool open(const QString& path);
  bool WriteRecordLine(const QList<RecordItem>& items);  // one whole line; false on any failure
  // Closing a file that was never opened does nothing.
  void close();

private:
  std::unique_ptr<DurableFile> m_file;
};
