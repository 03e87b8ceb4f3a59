#pragma once

#include "core/grafdata.h"

#include <memory>

// Reads the shape nearly every line of a log has, about three times faster
// than byte by byte:
//   "hh:mm",21.37,22.5,,-4 CR LF
// a quoted text, then colCount (1..4) value fields, each empty or an
// optional minus, digits and an optional point, at most 7 digits, the whole
// line within 32 bytes. Such a line is read by looking at all of its bytes at
// once (SSSE3): the line with each digit as '0' is its shape (the places
// of its quotes, commas, points and minus signs, and the text's other
// characters), and a small table keeps, for each shape met, where its text
// ends and how to gather its digits into four numbers. It gives the row the
// reading rules give for such a line (the same rounding: the digits as a
// whole number divided by an exact power of ten); LogReader reads every
// other line by the rules.
class CommonLineReader {
public:
  // off: no line is read here (on a processor without SSSE3 it is off too).
  CommonLineReader(int colCount, bool on);
  ~CommonLineReader();
  CommonLineReader(const CommonLineReader&) = delete;
  CommonLineReader& operator=(const CommonLineReader&) = delete;

  // Whether this processor reads the common shape quickly.
  static bool fast();

  // Appends the lines of the common shape from p on to rows, up to the
  // first line that is not, whose 64 bytes from its start are not all
  // within [p, end), or until rows holds mostRows rows, and returns where it
  // stopped (p when it read no line, as when off).
  const char* readRun(const char* p, const char* end, GrafData::Appender& rows, int mostRows) {
    return m_on ? readRunWhenOn(p, end, rows, mostRows) : p;
  }

private:
  const char* readRunWhenOn(const char* p, const char* end, GrafData::Appender& rows, int mostRows);
  struct Shapes;
  // The table of shapes, made when bytes are enough for a line read whole;
  // whether there is one.
  bool shapes(qsizetype bytes);

  int m_colCount;
  bool m_on;
  std::unique_ptr<Shapes> m_shapes;
};
