#pragma once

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
// of one.
class GrafData {
public:
  // A text cell keeps at most this many bytes; longer texts are cut.
  static constexpr int MaxLabelBytes = 0xFFFF;

  GrafData() = default;
  GrafData(int rows, int colCount);  // every cell empty

  bool isEmpty() const { return rowCount() == 0; }  // the "empty value": no read yet
  int rowCount() const { return d ? d->rows : 0; }
  int colCount() const { return d ? d->colCount : 0; }  // value columns after column 0

  QString label(int row) const;               // column 0
  QByteArrayView labelBytes(int row) const;   // column 0 as stored (Latin-1)
  float value(int row, int col) const {  // col 1..colCount; NaN when empty
    if (row < 0 || row >= rowCount() || col < 1 || col > d->colCount) return std::nanf("");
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
  // Takes the last row away (none left: nothing happens).
  void removeLastRow();
  void reserve(int rows, qsizetype labelBytes);
  // Gives back the memory reserved beyond the cells held.
  void squeeze();
  // The memory the cells take, what is reserved for more included.
  qsizetype reservedBytes() const;

  // Rows first..first+count-1 as a new matrix (all in range).
  GrafData rows(int first, int count) const;

  bool operator==(const GrafData& other) const;

private:
  struct Cells : QSharedData {
    Cells() = default;
    // A copy is made to be changed, most often by rows appended to a matrix
    // the charts share: it gets room for some, so a million rows are not
    // copied a second time by the first row.
    Cells(const Cells& other);
    Cells& operator=(const Cells&) = delete;

    int rows = 0;
    int colCount = 0;
    std::vector<float> values;        // row-major, colCount per row
    std::vector<quint32> labelStart;  // offset of each row's text in labelPool
    std::vector<quint16> labelLength;
    std::vector<char> labelPool;      // a row with the text of the row before shares it
  };

  void storeLabel(Cells& cells, int row, QByteArrayView text);

  QSharedDataPointer<Cells> d;
};
