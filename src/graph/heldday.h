#pragma once

#include "graph/heldrows.h"

#include <QByteArray>
#include <QString>
#include <vector>

class FileHoles;
struct LogWrite;

// The log file the graph view shows, as last read, with its rows: the read
// of a load comes from memory while the file is still what the program last
// read or wrote. Every load opens the file (CAutoData4P::open) and takes
// its identity from the open file; it reads the file when it is another
// file or column count, or when its identity (volume, file, size, time of
// last change, time of change) is not the one the program last saw:
// another program appended to it, rewrote it, cut it back or replaced it.
// The program's own lines (LogWrite) are added to the rows held when the
// file's identity just before each of them was the one held and the file
// grew by exactly that line at a line start; any other change reads the
// file again. The time of change, which no one can set back, tells a
// rewrite of the same size with its time of last change set back.
class HeldDay : public HeldRows {
public:
  void setFileHoles(const FileHoles* holes) { m_holes = holes; }

  // The rows of the file at path as it is now (the rows CAutoData4P reads
  // from it). Throws GrafReadError when the file cannot be opened or read.
  GrafData GetGraf1(const QString& path, int colCount);

  // A line the daily log appended (or lost); taken into the rows held at
  // the next GetGraf1 of its file.
  void appended(const LogWrite& write);

  std::optional<GrafData> rowsOf(const FileIdentity& version, int colCount) const override;

private:
  struct Held {
    QString path;
    int colCount;
    FileIdentity version;
    GrafData rows;  // the file's own rows: never a matrix kept from an earlier file
    bool endsAtLineStart;
  };
  struct Append {
    FileIdentity before;
    FileIdentity after;
    QByteArray line;
  };

  // The rows held brought up to `now` through the appends noted; false
  // when the file changed in any other way.
  bool catchUp(const FileIdentity& now);

  const FileHoles* m_holes = nullptr;
  std::optional<Held> m_held;
  std::vector<Append> m_appends;  // to the file held, since it was last brought up to date
};
