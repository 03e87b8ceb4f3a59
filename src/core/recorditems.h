#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <variant>

// One item of a record line, and one target that a read fills.
using RecordItem = std::variant<qint16, QString, float>;
using RecordTarget = std::variant<qint16*, QString*, float*>;

// The bytes of one record line: items separated by commas, texts in double
// quotes (unchanged, no escape), numbers bare with a point, then CR LF.
// Texts are stored one byte a character (Latin-1; other characters become
// '?'). A single that is not finite is written as an empty item.
QByteArray recordLineBytes(const QList<RecordItem>& items);

// Reads record items from bytes, so files and tests (and fuzzers) share one
// reader. The rules:
// - A UTF-8 byte order mark (EF BB BF) at the very start of the data is
//   passed over: some Windows editors put one before the first item.
// - Data that holds nothing but blanks and line ends holds no items, however
//   many blank lines it has: a read that has met nothing else fails, as on
//   empty data (an editor's "empty" file is not a line of empty items).
// - Blanks and tabs before an item are skipped. An item in double quotes is
//   the text up to the next double quote, across line ends too (a legend
//   with a line break reads back whole, its line end bytes unchanged);
//   characters between the closing quote and the next comma or line end are
//   dropped (droppedCharacters() tells when that happened, as when a text
//   held a double quote). Quotes left open take the rest of the data. Any
//   other item runs to the next comma or line end, without its trailing
//   blanks.
// - CR LF, a lone CR and a lone LF each end a line; a line end ends an item
//   as a comma does. An empty item gives an empty text or 0.
// - A number target reads the leading number of its item (readNumberRule).
//   A 16-bit target takes it rounded to the nearest whole number, halves to
//   the even neighbour (2.5 gives 2); a value outside the target's range, or
//   too large for a double, gives 0, as a text that is no number does.
// - A line holding a control byte (NUL and the like; tabs are fine) or
//   longer than MaxLineBytes, or a quoted text longer than MaxItemBytes, is
//   not a record line: the read that meets it fails. So junk, binary files
//   and endless lines fail quickly, with bounded memory.
// - Once a read has failed, every later read fails too.
class RecordItemReader {
public:
  static constexpr qsizetype MaxLineBytes = 32767;
  static constexpr qsizetype MaxItemBytes = 32767;

  // Reads the device from its current position up to its end.
  explicit RecordItemReader(QIODevice& device);

  // Fills the targets in order; false when the data ends first or holds a
  // line that is not a record line. Targets filled before stay stored.
  bool read(const QList<RecordTarget>& targets);
  // True once an item read so far had characters other than blanks between
  // its closing quote and the next comma or line end: its text was cut.
  bool droppedCharacters() const { return m_droppedCharacters; }
  // True while every byte read so far, past a byte order mark, was a blank
  // or a line end: after a failed read, the data held no item at all.
  bool heldNoItems() const { return m_heldNoItems; }

private:
  enum class Outcome { Done, EndOfData, Unusable };

  Outcome readItem(QByteArray& item);
  Outcome readQuotedItem(QByteArray& item);
  void endItemAt(qsizetype comma);
  void skipByteOrderMark();
  Outcome loadLine();
  int byteAt(qsizetype offset);
  void fill(qsizetype count);

  QIODevice& m_device;
  QByteArray m_buffer;         // bytes taken from the device, not yet made lines
  qsizetype m_bufferPos = 0;
  bool m_deviceEnded = false;
  QByteArray m_line;           // the current line, without its line end
  QByteArray m_lineEnd;        // its line end bytes; empty for the last line of the data
  qsizetype m_pos = 0;         // where the next item starts in m_line
  bool m_haveLine = false;
  bool m_atStart = true;       // no line taken yet: a byte order mark may come first
  bool m_droppedCharacters = false;
  bool m_heldNoItems = true;
  bool m_failed = false;
};
