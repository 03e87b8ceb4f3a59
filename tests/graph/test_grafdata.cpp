/*
 * Pins down how a GrafData matrix stores, copies, cuts and compares its rows. Each test builds its
 * own matrix, either at a fixed size with empty cells or grown from zero rows through appendRow,
 * then reads it back cell by cell or compares it whole with another. Rows count from 0 but value
 * columns from 1, and the expected numbers throughout rest on that. No state passes between tests,
 * so they can run in any order.
 */
#include "core/grafdata.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Row r gets the text r and the values r and -r, so a cell tells which row it came from: row 4
// reads "4", 4, -4.
GrafData numbered(int rows) {
  GrafData data(0, 2);
  for (int r = 0; r < rows; ++r) {
    const float values[] = {float(r), float(-r)};
    data.appendRow(QByteArray::number(r), values);
  }
  return data;
}

TEST(GrafDataTest, NewMatrixHasEmptyCells) {
  const GrafData data(3, 4);
  EXPECT_FALSE(data.isEmpty());
  EXPECT_EQ(data.rowCount(), 3);
  EXPECT_EQ(data.colCount(), 4);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(data.label(r), QString());
    for (int c = 1; c <= 4; ++c) EXPECT_FALSE(data.hasValue(r, c));
  }
  // Having no rows makes a matrix empty, even with four columns; the 3 by 4 one above is not,
  // though no cell is set.
  EXPECT_TRUE(GrafData().isEmpty());
  EXPECT_TRUE(GrafData(0, 4).isEmpty());
}

TEST(GrafDataTest, CellsOutsideTheMatrixAreEmptyAndIgnored) {
  GrafData data(2, 2);
  // Each write lands just outside rows 0 to 1 and columns 1 to 2, so comparing with an untouched
  // matrix shows that none got in.
  data.setValue(2, 1, 5);
  data.setValue(0, 0, 5);
  data.setValue(0, 3, 5);
  data.setLabel(-1, "x");
  EXPECT_EQ(data, GrafData(2, 2));
  EXPECT_FALSE(data.hasValue(-1, 1));
  EXPECT_FALSE(data.hasValue(0, 3));
  EXPECT_EQ(data.label(2), QString());
}

TEST(GrafDataTest, SetCellsReadBack) {
  GrafData data(2, 4);
  data.setLabel(0, "08:15");
  data.setLabel(1, "\xe9t\xe9");  // Latin-1
  data.setValue(0, 1, 21.5f);
  data.setValue(1, 4, -4.0f);
  data.setLabel(0, "08:16");  // replaced, not appended
  EXPECT_EQ(data.label(0), QStringLiteral("08:16"));
  EXPECT_EQ(data.label(1), QStringLiteral("\u00e9t\u00e9"));
  // 21.5 and -4 are exact in binary, so plain equality needs no tolerance.
  EXPECT_EQ(data.value(0, 1), 21.5f);
  EXPECT_EQ(data.value(1, 4), -4.0f);
  EXPECT_FALSE(data.hasValue(0, 2));
}

// Rows with the text of the row before keep it once; each row still reads and
// changes on its own.
TEST(GrafDataTest, RepeatedTextsStayPerRow) {
  GrafData data(0, 1);
  const float v[] = {1};
  for (const char* text : {"08:15", "08:15", "08:15", "08:16", "", "", "08:16"}) data.appendRow(text, v);
  // Row 1 sits inside a run of three equal texts, so the change must leave the neighbours on both
  // sides alone.
  data.setLabel(1, "changed");
  const char* expected[] = {"08:15", "changed", "08:15", "08:16", "", "", "08:16"};
  ASSERT_EQ(data.rowCount(), 7);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(data.label(r), QString::fromLatin1(expected[r])) << r;
}

TEST(GrafDataTest, LongTextsAreCut) {
  GrafData data(1, 1);
  data.setLabel(0, QByteArray(GrafData::MaxLabelBytes + 10, 'x'));
  EXPECT_EQ(data.labelBytes(0).size(), GrafData::MaxLabelBytes);
}

// A copy shares its cells until one side changes; a change never shows in
// the other.
TEST(GrafDataTest, CopiesAreIndependent) {
  GrafData original = numbered(3);
  GrafData copy = original;
  copy.setValue(1, 1, 99);
  copy.setLabel(2, "changed");
  EXPECT_EQ(original.value(1, 1), 1.0f);
  EXPECT_EQ(original.label(2), QStringLiteral("2"));
  EXPECT_NE(original, copy);

  // Growing a copy must leave the original's row count alone too, not just its cells.
  GrafData grown = original;
  const float values[] = {7, 8};
  grown.appendRow("3", values);
  EXPECT_EQ(original.rowCount(), 3);
  EXPECT_EQ(grown.rowCount(), 4);
}

// Taking the last row away leaves the matrix of the rows before, whatever
// texts they share, and a copy that shared the cells keeps its own.
TEST(GrafDataTest, RemovingTheLastRowLeavesTheRowsBefore) {
  const float values[] = {1, 2};
  GrafData shared(0, 2);
  for (const char* text : {"08:00", "08:00", "08:10", ""}) shared.appendRow(text, values);
  const GrafData before = shared;

  // The last case removes five of four rows: the fifth call meets an empty matrix and must do
  // nothing.
  const struct {
    const char* name;
    int removed;
  } cases[] = {{"one", 1}, {"down to rows that share a text", 2}, {"all", 4}, {"more than there are", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GrafData data = before;
    for (int i = 0; i < c.removed; ++i) data.removeLastRow();
    const int rows = std::max(4 - c.removed, 0);
    EXPECT_EQ(data, before.rows(0, rows));
    // A row appended after removals must get its own text: with two removed it becomes row 2,
    // which held "08:10" before.
    data.appendRow("08:20", values);
    EXPECT_EQ(data.label(rows), QStringLiteral("08:20"));
    EXPECT_EQ(data.value(rows, 2), 2.0f);
    // With all rows removed, row 0 is the one just appended, so its text is "08:20".
    if (rows > 0) EXPECT_EQ(data.label(0), QStringLiteral("08:00"));
  }
  EXPECT_EQ(before.rowCount(), 4);
  EXPECT_EQ(before.label(2), QStringLiteral("08:10"));
}

TEST(GrafDataTest, RowsCopiesAStretch) {
  const GrafData data = numbered(10);
  const struct {
    // The last stretch starts inside the matrix but takes no rows; it must still keep both
    // columns.
    int first, count;
  } cases[] = {{0, 10}, {0, 1}, {4, 3}, {9, 1}, {5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "+" << c.count);
    const GrafData part = data.rows(c.first, c.count);
    ASSERT_EQ(part.rowCount(), c.count);
    EXPECT_EQ(part.colCount(), 2);
    for (int r = 0; r < c.count; ++r) {
      EXPECT_EQ(part.label(r), QString::number(c.first + r));
      EXPECT_EQ(part.value(r, 2), float(-(c.first + r)));
    }
  }
}

TEST(GrafDataTest, EqualityComparesEveryCell) {
  const GrafData base = numbered(3);
  GrafData otherLabel = numbered(3);
  otherLabel.setLabel(1, "x");
  GrafData otherValue = numbered(3);
  // The cell held -2; nothing else differs from base.
  otherValue.setValue(2, 2, std::nanf(""));
  const GrafData otherShape(3, 3);
  EXPECT_EQ(base, numbered(3));
  EXPECT_NE(base, otherLabel);
  EXPECT_NE(base, otherValue);
  EXPECT_NE(base, numbered(4));
  // Both are all empty with three rows, so only the column count can tell them apart.
  EXPECT_NE(GrafData(3, 2), otherShape);
  EXPECT_EQ(GrafData(3, 2), GrafData(3, 2));  // empty cells equal each other
}

}  // namespace
