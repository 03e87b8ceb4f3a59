#pragma once

#include "core/recorditems.h"

#include <QByteArrayView>

// Reads one line of a log file by the reading rules, whatever its shape.
//
// A record line is a text field and colCount value fields; later fields are
// ignored. The text field may be in quotes: it then runs to the next quote
// (or the line end), and characters after the closing quote are passed
// over. A value field is empty (an empty cell) or one decimal number with a
// point as separator, blanks around it and quotes allowed. Lines end with
// CR LF or a bare LF; a CR alone inside a line is a character. A line
// longer than a record line can be is no record line.
class LogRowReader {
public:
  // The longest line, without its line end, that can be a record line: the
  // bound of the record reader, which the program's files are written to.
  static constexpr qsizetype MaxLineBytes = RecordItemReader::MaxLineBytes;

  // Reads the line at p into its text and colCount values (NaN for an empty
  // cell). False when it is not a record line: fewer fields, or a value field
  // that is neither empty nor a number. Leaves p within the line.
  static bool read(const char*& p, const char* end, int colCount, QByteArrayView& label,
                   float* values);

  // Where the content of the line starting at p ends (before its CR LF or
  // bare LF), and in next where the line after it starts (end when none).
  static const char* lineEnd(const char* p, const char* end, const char*& next);
};
