#pragma once

#include "core/grafdata.h"
#include "graph/logreader.h"

#include <QByteArrayView>
#include <QString>
#include <memory>

class FileHoles;
class FileInFolder;

// Reads one log file into the data matrix the charts show. A plain line
// reader: the path names a regular file and nothing else, opened within its
// folder without waiting and never through a link.
//
// Every line that is a record line becomes one row, in file order, the first
// line too: the program writes no line of column names, and one that another
// tool wrote is no record line, so it is passed over as any such line is. A
// row has column 0 the text of field 0 without its quotes, columns
// 1..colCount the numbers of fields 1..colCount (a point as decimal
// separator); later fields are ignored. A line is passed
// over when it has fewer than colCount + 1 fields, a value field that is
// neither empty nor a number, or more bytes than a record line can have
// (LogReader::MaxLineBytes), so garbage, a line cut by a crash, a line
// merged from two and a run of bytes without line end never hide the rest of
// the file; such a line is never held in memory whole. An empty value field
// is an empty cell (a gap in the chart). Lines end with CR LF; a bare LF is
// taken as a line end too.
//
// The matrix has one empty row after the last data row. A file without data
// rows gives the empty matrix: never the rows of another file (yesterday's,
// under today's name). The matrix keeps no memory reserved beyond its rows.
class CAutoData4P {
public:
  // holes: where a file's holes are, so that a run of zeros inside a line too
  // long to be a record line is not read; none known without it.
  explicit CAutoData4P(const FileHoles* holes = nullptr) : m_holes(holes) {}

  // The log file at path, opened for reading. Throws GrafReadError, whose
  // text says in a few words what is wrong with the file ("a pipe, not a
  // regular file"), when it is no regular file or cannot be opened.
  static std::unique_ptr<FileInFolder> open(const QString& path);

  // What one read of a file found: its rows as parse gives them, how far
  // the read reached, and whether it ended at the start of a line.
  using FileRows = LogReader::FileRows;
  // Reads the open file from its start; throws GrafReadError when it cannot
  // be read.
  FileRows readRows(const FileInFolder& file, int colCount) const;

  // Adds the record lines of bytes that followed a line end to rows read by
  // this reader (the empty matrix of a file without rows too), so that rows
  // stay what a read of the longer file gives: the new rows before the
  // empty row.
  static void appendLines(GrafData& rows, QByteArrayView bytes, int colCount);

  // The rows of a log file's bytes, with the empty row after them; an empty
  // matrix when there is no data row. Throws GrafReadError for a negative
  // colCount.
  static GrafData parse(QByteArrayView bytes, int colCount);

private:
  const FileHoles* m_holes;
};
