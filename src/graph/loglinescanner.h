#pragma once

#include "core/grafdata.h"

#include <QByteArrayView>
#include <limits>
#include <memory>

// Reads the lines of a log into rows, the shape nearly every line has about
// three times faster than byte by byte:
//   "hh:mm",21.37,22.5,,-4 CR LF
// a quoted text, then colCount (1..4) value fields, each empty or an
// optional minus, digits and an optional point, at most 7 digits, the whole
// line within 32 bytes. Such a line is read by looking at all of its bytes at
// once (SSSE3): the places of its commas, points and minus signs make its
// shape, and a small table keeps, for each shape met, how to gather its
// digits into four numbers. Every other line, and every line on a processor
// without SSSE3, is read by LogRowReader, which gives the same row for a
// line of the common shape (the same rounding: the digits as a whole number
// divided by an exact power of ten).
class LogLineScanner {
public:
  enum class Reading {
    Fast,         // the common shape at once where the processor can
    ByRulesOnly,  // every line by LogRowReader: what Fast must equal
  };

  explicit LogLineScanner(int colCount, Reading reading = Reading::Fast);
  ~LogLineScanner();
  LogLineScanner(const LogLineScanner&) = delete;
  LogLineScanner& operator=(const LogLineScanner&) = delete;

  // Whether this processor reads the common shape quickly.
  static bool fast();

  // The most rows a read appends to: a matrix counts its rows in an int, and
  // a whole read ends with one empty row after them.
  static constexpr int MostRows = std::numeric_limits<int>::max() - 1;

  // Appends the record lines of [p, end) to rows, in order, and passes over
  // the others; [p, end) starts at a line start. Stops when rows holds
  // MostRows rows.
  void readLines(const char* p, const char* end, GrafData& rows);

  // Reads the one line at p if it is of the common shape. Returns the start
  // of the next line, or nullptr when it is not, when the 64 bytes from p
  // are not all within [p, end) or when reading ByRulesOnly (values may then
  // hold anything).
  const char* readCommon(const char* p, const char* end, QByteArrayView& label, float* values);

private:
  struct Shapes;
  // The table of shapes, made when bytes are enough for a line read whole;
  // whether there is one.
  bool shapes(qsizetype bytes);

  int m_colCount;
  bool m_fast;
  std::unique_ptr<Shapes> m_shapes;
};
