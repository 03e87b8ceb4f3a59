#pragma once

#include "core/grafdata.h"
#include "core/recorditems.h"
#include "graph/commonlinereader.h"

#include <QByteArrayView>
#include <limits>
#include <vector>

class FileHoles;
class FileInFolder;

// The one reader of a log's lines, from bytes in memory or from a file read
// in chunks, into rows.
//
// A record line is a text field and colCount value fields; later fields are
// ignored. The text field may be in quotes: it then runs to the next quote
// (or the line end), and characters after the closing quote are passed
// over. A value field is empty (an empty cell) or one decimal number with a
// point as separator, blanks around it and quotes allowed. Lines end with
// CR LF or a bare LF; a CR alone inside a line is a character. A line
// longer than a record line can be is no record line, and is never held in
// memory whole. Every other line is passed over.
class LogReader {
public:
  enum class Reading {
    Fast,         // the common shape at once where the processor can (CommonLineReader)
    ByRulesOnly,  // every line by the rules: what Fast must equal
  };

  // The longest line, without its line end, that can be a record line: the
  // bound of the record reader, which the program's files are written to.
  static constexpr qsizetype MaxLineBytes = RecordItemReader::MaxLineBytes;

  // The most rows a read appends to: a matrix counts its rows in an int, and
  // a whole read ends with one empty row after them.
  static constexpr int MostRows = std::numeric_limits<int>::max() - 1;

  explicit LogReader(int colCount, Reading reading = Reading::Fast);

  // Appends the record lines of [p, end) to rows, in order; [p, end) starts
  // at a line start. Stops when rows holds MostRows rows.
  void readLines(const char* p, const char* end, GrafData& rows);

  // The rows of a log's bytes, its first line read as any other (the program
  // writes no line of column names; such a line is no record line), with the
  // empty row after them; an empty matrix when there is no data row. The
  // matrix keeps no memory reserved beyond its rows.
  GrafData readLog(QByteArrayView bytes);

  // What one read of a file found: its rows as readLog gives them, how far
  // the read reached, and whether it ended at the start of a line (nothing
  // read, or a line end last).
  struct FileRows {
    GrafData rows;
    qint64 bytes = 0;
    bool endsAtLineStart = true;
  };
  // Reads the open file from its start as readLog reads bytes. holes: where
  // the file's holes are, jumped over inside a line too long to be a record
  // line (none known without it). Throws GrafReadError when the file cannot
  // be read.
  FileRows readFile(const FileInFolder& file, const FileHoles* holes);

  // Appends the empty row that ends a whole read.
  static void appendEmptyRow(GrafData& rows);

private:
  class Bytes;
  // The one loop: the lines of bytes into rows.
  void read(Bytes& bytes, GrafData& rows);
  // Reads the line [p, contentEnd) by the rules and appends it when it is a
  // record line.
  void readByRules(const char* p, const char* contentEnd, GrafData::Appender& rows);
  // The matrix for a read of about bytesAhead bytes like the sample [p, end).
  GrafData matrixFor(const char* p, const char* end, qint64 bytesAhead) const;
  static GrafData finish(GrafData& rows);

  int m_colCount;
  CommonLineReader m_common;
  std::vector<float> m_values;
};
