#pragma once

#include <QtGlobal>

class FileInFolder;

// Runs of zero bytes that a file system keeps without storing them: the
// holes of a sparse file. Inside a line too long to be a record line the log
// reader jumps over them instead of reading them; zeros hold no line end.
class FileHoles {
public:
  virtual ~FileHoles() = default;
  // The offset of the first stored byte of the open file at or after
  // offset: the file's size when none follows, offset itself when unknown.
  virtual qint64 dataFrom(const FileInFolder& file, qint64 offset) const = 0;
};
