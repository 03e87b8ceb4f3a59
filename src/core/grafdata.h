#pragma once

#include "memory/largeblocks.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSharedData>
#include <QString>
#include <cmath>
#include <vector>

// The data matrix of one log file: rows by columns, column 0 the time text,
// columns 1..colCount the values. Stored compactly (a text pool and a float
// array, no variant per cell) because an operator may open files of a
// million rows. An empty number cell is NaN; an empty text cell is an empty
// text. Row counts are 32-bit so files past 32767 rows work.
//
// Copies share their cells until one of them is changed, so the shared
// matrix, the copy a read returns and the copy a chart keeps cost the memory
// of one. Shared cells are only ever added to: each copy shows the first
// rows it counts, and a copy whose rows reach the end of the shared cells
// appends there, in place, while the others go on showing just the rows
// they had. Any other change to shared cells (a cell set, or rows appended
// by a copy that no longer reaches their end) gives the copy cells of its
// own first. Empty rows at the end (no text, every value empty) are
// counted, not stored: the closing empty row of a read is taken away and
// put back after every line the live refresh appends.
//
// A view from labelBytes holds until the next change to this matrix or to a
// copy of it.
class GrafData {
public:
  // A text cell keeps at most this many bytes; longer texts are cut.
  static constexpr int MaxLabelBytes = 0xFFFF;

  GrafData() = default;
  GrafData(int rows, int colCount);  // every cell empty

  bool isEmpty() const { return rowCount() == 0; }  // the "empty value": no read yet
  int rowCount() const { return m_stored + m_emptyAfter; }
  int colCount() const { return d ? d->colCount : 0; }  // value columns after column 0

  QString label(int row) const;               // column 0
  QByteArrayView labelBytes(int row) const;   // column 0 as stored (Latin-1)
  float value(int row, int col) const {  // col 1..colCount; NaN when empty
    if (row < 0 || row >= m_stored || col < 1 || col > d->colCount) return std::nanf("");
    return d->values[std::size_t(row) * std::size_t(d->colCount) + std::size_t(col - 1)];
  }
  bool hasValue(int row, int col) const { return !std::isnan(value(row, col)); }

  void setLabel(int row, QByteArrayView latin1Text);
  void setValue(int row, int col, float v);

  // Adds a row at the end: its text and colCount values (NaN for empty). A
  // log of 10-second periods repeats each time text six times; the text is
  // kept once.
  // A matrix built this way starts as GrafData(0, colCount).
  void appendRow(QByteArrayView latin1Text, const float* values);
  // Takes the last row away (none left: nothing happens). Shared cells stay
  // as they are; the copy counts one row less.
  void removeLastRow();
  void reserve(int rows, qsizetype labelBytes);
  // Gives back the memory reserved beyond the cells held, for each kind of
  // cell whose spare room is more than a 32nd of what it holds: a read that
  // reserved a little too much keeps its matrix where it is, and a file of
  // blank lines does not keep the rows it promised.
  void squeeze();
  // The memory the cells take, what is reserved for more included.
  qsizetype reservedBytes() const;

  // Rows first..first+count-1 as a new matrix (all in range).
  GrafData rows(int first, int count) const;

  class Appender;

  bool operator==(const GrafData& other) const;

private:
  friend class Appender;

  // A day's rows are megabytes: on huge pages where the system has them.
  template <typename T>
  using Column = std::vector<T, LargeBlockAllocator<T>>;

  struct Cells : QSharedData {
    explicit Cells(int columns) : colCount(columns) {}
    // The first `rows` rows of other, with room for some more: a copy is
    // made to be changed, so a million rows are not copied a second time by
    // the next row.
    Cells(const Cells& other, int rows);
    Cells& operator=(const Cells&) = delete;

    int rows() const { return int(labelStart.size()); }
    // Takes away the rows from `rows` on (their texts stay in the pool).
    void truncate(int rows);

    int colCount = 0;
    Column<float> values;        // row-major, colCount per row
    Column<quint32> labelStart;  // offset of each row's text in labelPool
    Column<quint16> labelLength;
    Column<char> labelPool;      // a row with the text of the row before shares it
  };

  // Cells that end at this copy's stored rows, to append to: the shared
  // ones when they do, else cells of its own.
  Cells& appendable();
  // Cells of this copy's own that store `row` (and the counted empty rows,
  // when it is one of them).
  Cells& writable(int row);
  // The empty rows counted after the stored ones into the cells.
  void storeEmptyRows(Cells& cells);
  static void storeLabel(Cells& cells, int row, QByteArrayView text);

  QExplicitlySharedDataPointer<Cells> d;
  int m_stored = 0;      // the rows of d this copy shows, from the first
  int m_emptyAfter = 0;  // empty rows after them, not stored
};

// Appends rows to a matrix straight into its arrays, for a reader that
// appends a million at a time: a row costs its stores and the comparison
// of its text with the text before, with no check of sharing or room
// beyond one count. While it lives its matrix is used through it only; the
// rows are the matrix's when it ends. An empty row is stored like any
// other (appendRow only counts one at the end).
class GrafData::Appender {
public:
  // rows has colCount() columns (a matrix built by GrafData(0, colCount)).
  explicit Appender(GrafData& rows);
  ~Appender();
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;

  // The rows of the matrix, those appended so far included.
  int rowCount() const { return m_row; }

  // Where the next row's colCount values go, to be written before append().
  float* nextValues() {
    if (m_row == m_room) grow();
    return m_values + std::size_t(m_row) * std::size_t(m_colCount);
  }
  // Appends the row whose values were written where nextValues() said.
  void append(QByteArrayView latin1Text) {
    if (sameAsLast(latin1Text)) {
      shareLastLabel();
    } else {
      storeLabel(latin1Text);
    }
    ++m_row;
  }
  // As append(latin1Text), for a text of at most eight bytes given also as
  // one word (its bytes in memory order, zeros after them): compared with
  // the last row's text at once.
  void appendShort(QByteArrayView latin1Text, quint64 word) {
    if (m_row > 0 && latin1Text.size() == m_lastLength && word == m_lastWord) {
      shareLastLabel();
    } else {
      storeLabel(latin1Text);
    }
    ++m_row;
  }
  // Appends a row of the text and colCount values (NaN for empty).
  void append(QByteArrayView latin1Text, const float* values);

private:
  // Whether text is the last row's text, byte by byte: a call into the C
  // library's memcmp for a few bytes a row costs more than the loop.
  bool sameAsLast(QByteArrayView text) const {
    if (m_row == 0 || text.size() != m_lastLength) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (m_lastText[i] != text[i]) return false;
    }
    return true;
  }
  // The row's text is the last row's, kept once.
  void shareLastLabel() {
    m_labelStart[m_row] = m_lastStart;
    m_labelLength[m_row] = quint16(m_lastLength);
  }
  void storeLabel(QByteArrayView text);
  // The text of the row as the last row's text.
  void rememberLabel(int row);
  // Room for more rows: the arrays grow and are taken again.
  void grow();
  // The arrays opened up to their capacity, to be written through.
  void open();
  // The arrays cut back to the rows appended.
  void close();

  GrafData& m_rows;
  Cells& m_cells;
  std::size_t m_colCount;
  int m_row = 0;
  int m_room = 0;
  float* m_values = nullptr;
  quint32* m_labelStart = nullptr;
  quint16* m_labelLength = nullptr;
  const char* m_lastText = nullptr;
  quint32 m_lastStart = 0;
  qsizetype m_lastLength = -1;
  quint64 m_lastWord = 0;  // the last text's first eight bytes, zeros after it
};
