#pragma once

#include <QByteArray>
#include <QString>
#include <cmath>
#include <limits>
#include <vector>

// The data matrix of one log file: rows by columns, column 0 the time text,
// columns 1..colCount the values. Stored compactly (a text pool and a float
// array) because an operator may open files of a million rows. An empty
// number cell is NaN; an empty text cell is an empty text. Row counts are
// 32-bit so files past 32767 rows work.
class GrafData {
public:
  GrafData() = default;
  GrafData(int rows, int colCount);  // every cell empty

  bool isEmpty() const { return m_rows == 0; }  // the "empty value": no read yet
  int rowCount() const { return m_rows; }
  int colCount() const { return m_colCount; }  // value columns after column 0

  QString label(int row) const;     // column 0
  float value(int row, int col) const;  // col 1..colCount; NaN when empty
  bool hasValue(int row, int col) const { return !std::isnan(value(row, col)); }

  void setLabel(int row, QByteArrayView latin1Text);
  void setValue(int row, int col, float v);

  // Rows first..first+count-1 as a new matrix (all in range).
  GrafData rows(int first, int count) const;

  bool operator==(const GrafData& other) const;

private:
  int m_rows = 0;
  int m_colCount = 0;
  std::vector<float> m_values;          // row-major, colCount per row
  std::vector<quint32> m_labelStart;    // offset of each row's label in m_labelPool
  std::vector<quint16> m_labelLength;
  QByteArray m_labelPool;
};
