#pragma once

#include "core/recorditems.h"

#include <QList>
#include <QString>
#include <memory>

class FileReplacement;

// One text file of record lines written anew. Every caller opens, writes
// and closes its file within one operation.
// The lines go to a temporary file beside the target that replaces it on
// close, and only then: a full disk, a crash or a folder that takes no new
// file leaves the old file byte for byte. The file is never rewritten in
// place.
class RecordFileWriter {
public:
  RecordFileWriter();
  ~RecordFileWriter();  // closes: what was written replaces the old file
  RecordFileWriter(const RecordFileWriter&) = delete;
  RecordFileWriter& operator=(const RecordFileWriter&) = delete;

  // Fails when the path exists but is not a regular file, or where the
  // folder takes no new file.
  bool open(const QString& path);
  // Removes the temporary files that writes of `path` cut short (the
  // program ended before their close) left beside it. For start-up, before
  // anything writes the file.
  static void removeLeftovers(const QString& path);
  bool WriteRecordLine(const QList<RecordItem>& items);  // one whole line; false on any failure
  // Closing a file that was never opened does nothing. True unless the file
  // could not replace the old one or a line of it failed; the old file then
  // stays as it was.
  bool close();

private:
  std::unique_ptr<FileReplacement> m_replacement;
  bool m_writeFailed = false;
};
