#pragma once

#include "core/grafdata.h"
#include "graph/logreader.h"

#include <QByteArrayView>
#include <QString>

class FileHoles;

// Reads one log file into the data matrix the charts show. A plain line
// reader: the path names a file and nothing else.
//
// The first line is the list of column names and never a row, whatever it
// holds: a first line cut by a crash hides nothing. Every later line that is
// a record line becomes one row, in file order: column 0 the text of field 0
// without its quotes, columns 1..colCount the numbers of fields 1..colCount
// (a point as decimal separator); later fields are ignored. A line is passed
// over when it has fewer than colCount + 1 fields, a value field that is
// neither empty nor a number, or more bytes than a record line can have
// (LogReader::MaxLineBytes), so garbage, a line cut by a crash, a line
// merged from two and a run of bytes without line end never hide the rest of
// the file; such a line is never held in memory whole. An empty value field
// is an empty cell (a gap in the chart). Lines end with CR LF; a bare LF is
// taken as a line end too.
//
// The matrix has one empty row after the last data row. A file without data
// rows (only its first line, or no line at all) leaves the shared matrix as
// it was. The matrix keeps no memory reserved beyond its rows.
class CAutoData4P {
public:
  // holes: where a file's holes are, so that a run of zeros inside a line too
  // long to be a record line is not read; none known without it.
  explicit CAutoData4P(const FileHoles* holes = nullptr) : m_holes(holes) {}

  // Reads the file at path and, when it holds a data row, replaces grafData
  // by its rows. Returns a copy of grafData as it stands afterwards. Throws
  // GrafReadError when the path is not a regular file (or a link to one) or
  // the file cannot be read; grafData is then unchanged.
  GrafData GetGraf1(const QString& path, int colCount, GrafData& grafData) const;

  // What one read of a file found: its rows as parse gives them, how far
  // the read reached, and whether the last byte read ended a line.
  using FileRows = LogReader::FileRows;
  // Reads the file at path; throws as GetGraf1 does.
  FileRows readRows(const QString& path, int colCount) const;

  // Adds the record lines of bytes that followed a line end to rows read by
  // this reader, so that rows stay what a read of the longer file gives:
  // the new rows before the empty row.
  static void appendLines(GrafData& rows, QByteArrayView bytes, int colCount);

  // The rows of a log file's bytes, with the empty row after them; an empty
  // matrix when there is no data row. Throws GrafReadError for a negative
  // colCount.
  static GrafData parse(QByteArrayView bytes, int colCount);

private:
  const FileHoles* m_holes;
};
