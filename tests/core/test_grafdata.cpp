#include "core/grafdata.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

GrafData numbered(int rows) {
  GrafData data(0, 2);
  for (int r = 0; r < rows; ++r) {
    const float values[] = {float(r), float(-r)};
    data.appendRow(QByteArray::number(r), values);
  }
  return data;
}

// Appends a row whose values tell it apart: text, its length and -1.
void appendRow(GrafData& data, const char* text) {
  const float values[] = {float(std::strlen(text)), -1};
  data.appendRow(text, values);
}

void appendEmptyRow(GrafData& data) {
  const float values[] = {std::nanf(""), std::nanf("")};
  data.appendRow({}, values);
}

// One way of appending rows: one by one, or through an appender (a fresh
// one for each row, so the matrix is used between them).
struct Appending {
  const char* name;
  void (*values)(GrafData& data, QByteArrayView text, const float* values);

  // A row whose values tell it apart: text, its length and -1.
  void row(GrafData& data, const char* text) const {
    const float cells[] = {float(std::strlen(text)), -1};
    values(data, text, cells);
  }
  void empty(GrafData& data) const {
    const float cells[] = {std::nanf(""), std::nanf("")};
    values(data, {}, cells);
  }
};
const Appending OneByOne{"one by one",
                         [](GrafData& data, QByteArrayView text, const float* values) { data.appendRow(text, values); }};
const Appending ThroughAppender{"through an appender", [](GrafData& data, QByteArrayView text, const float* values) {
                                  GrafData::Appender(data).append(text, values);
                                }};

// The word appendShort takes: a short text's bytes, zeros after them.
quint64 wordOf(QByteArrayView text) {
  quint64 word = 0;
  if (!text.isEmpty()) std::memcpy(&word, text.data(), std::size_t(text.size()));
  return word;
}

const Appending ThroughAppenderInWords{
    "through an appender, short texts as words", [](GrafData& data, QByteArrayView text, const float* values) {
      GrafData::Appender rows(data);
      std::copy(values, values + 2, rows.nextValues());
      rows.appendShort(text, wordOf(text));
    }};

// Every row as "text value value", "-" for an empty value.
std::vector<std::string> shown(const GrafData& data) {
  std::vector<std::string> rows;
  for (int r = 0; r < data.rowCount(); ++r) {
    std::string row = data.label(r).toStdString();
    for (int c = 1; c <= data.colCount(); ++c) {
      row += data.hasValue(r, c) ? ' ' + std::to_string(int(data.value(r, c))) : std::string(" -");
    }
    rows.push_back(row);
  }
  return rows;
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
  EXPECT_TRUE(GrafData().isEmpty());
  EXPECT_TRUE(GrafData(0, 4).isEmpty());
}

TEST(GrafDataTest, CellsOutsideTheMatrixAreEmptyAndIgnored) {
  GrafData data(2, 2);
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
    data.appendRow("08:20", values);
    EXPECT_EQ(data.label(rows), QStringLiteral("08:20"));
    EXPECT_EQ(data.value(rows, 2), 2.0f);
    if (rows > 0) {
      EXPECT_EQ(data.label(0), QStringLiteral("08:00"));
    }
  }
  EXPECT_EQ(before.rowCount(), 4);
  EXPECT_EQ(before.label(2), QStringLiteral("08:10"));
}

// Rows appended to a copy show in that copy alone, whether it appends at the
// end of the cells it shares or not: copies taken before an append, after
// it and at a branch (two copies each appending rows of their own) show
// exactly their own rows. The same whether rows are appended one by one or
// through an appender, as a reader appends them.
TEST(GrafDataTest, AppendedRowsShowOnlyInTheirCopy) {
  using Rows = std::vector<std::string>;
  const struct {
    const char* name;
    std::function<void(const Appending& add, GrafData& a, GrafData& b)> steps;  // a and b start as copies of "one" "two"
    Rows a, b;
  } cases[] = {
      {"a copy taken before an append", [](const Appending& add, GrafData& a, GrafData&) { add.row(a, "three"); },
       {"one 3 -1", "two 3 -1", "three 5 -1"}, {"one 3 -1", "two 3 -1"}},
      {"a copy taken after it",
       [](const Appending& add, GrafData& a, GrafData& b) {
         add.row(a, "three");
         b = a;
         add.row(a, "four");
       },
       {"one 3 -1", "two 3 -1", "three 5 -1", "four 4 -1"}, {"one 3 -1", "two 3 -1", "three 5 -1"}},
      {"at the branch, each its own rows",
       [](const Appending& add, GrafData& a, GrafData& b) {
         add.row(a, "a");
         add.row(b, "bb");
         add.row(a, "aaa");
         add.row(b, "bbbb");
       },
       {"one 3 -1", "two 3 -1", "a 1 -1", "aaa 3 -1"}, {"one 3 -1", "two 3 -1", "bb 2 -1", "bbbb 4 -1"}},
      {"a copy that took rows away appends after its own",
       [](const Appending& add, GrafData& a, GrafData& b) {
         b.removeLastRow();
         add.row(b, "b");
         add.row(a, "a");
       },
       {"one 3 -1", "two 3 -1", "a 1 -1"}, {"one 3 -1", "b 1 -1"}},
      {"the closing empty row taken away and put back after a row",
       [](const Appending& add, GrafData& a, GrafData& b) {
         add.empty(a);
         b = a;
         a.removeLastRow();
         add.row(a, "three");
         add.empty(a);
         b.removeLastRow();
         add.row(b, "b");
       },
       {"one 3 -1", "two 3 -1", "three 5 -1", " - -"}, {"one 3 -1", "two 3 -1", "b 1 -1"}},
      {"empty rows on both sides, then a row on one",
       [](const Appending& add, GrafData& a, GrafData& b) {
         add.empty(a);
         add.empty(a);
         add.empty(b);
         add.row(a, "a");
       },
       {"one 3 -1", "two 3 -1", " - -", " - -", "a 1 -1"}, {"one 3 -1", "two 3 -1", " - -"}},
      {"texts taken from a copy's view while the texts grow",
       [](const Appending& add, GrafData& a, GrafData& b) {
         const float values[] = {1, 2};
         add.values(a, b.labelBytes(0), values);
         add.row(a, "x");
         add.values(a, b.labelBytes(1), values);
       },
       {"one 3 -1", "two 3 -1", "one 1 2", "x 1 -1", "two 1 2"}, {"one 3 -1", "two 3 -1"}},
  };
  for (const Appending& add : {OneByOne, ThroughAppender, ThroughAppenderInWords}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(add.name) + ", " + c.name);
      GrafData a(0, 2);
      add.row(a, "one");
      add.row(a, "two");
      GrafData b = a;
      c.steps(add, a, b);
      EXPECT_EQ(shown(a), c.a);
      EXPECT_EQ(shown(b), c.b);
    }
  }
}

// A copy whose rows reach the end of the cells it shares appends there,
// copying none of them; the other copy, appending next, takes cells of its
// own.
TEST(GrafDataTest, AnAppendAtTheEndKeepsTheCellsShared) {
  for (const Appending& add : {OneByOne, ThroughAppender, ThroughAppenderInWords}) {
    SCOPED_TRACE(add.name);
    GrafData a = numbered(3);
    a.reserve(8, 64);
    const GrafData before = a;
    GrafData other = a;
    add.row(a, "three");
    add.empty(a);
    EXPECT_EQ(a.labelBytes(0).data(), before.labelBytes(0).data());
    add.row(other, "other");
    EXPECT_NE(other.labelBytes(0).data(), before.labelBytes(0).data());
    EXPECT_EQ(shown(before), shown(numbered(3)));
  }
}

// One appender writing thousands of rows, past the room reserved and with
// texts that repeat as a log's do (given as they are or as words), after
// empty rows only counted so far, gives the matrix appendRow gives; its
// rows count as it goes.
TEST(GrafDataTest, AnAppenderGivesTheRowsAppendRowGives) {
  constexpr int Rows = 5000;
  GrafData oneByOne(0, 2);
  appendEmptyRow(oneByOne);
  GrafData appended(0, 2);
  appendEmptyRow(appended);
  appended.reserve(100, 0);
  {
    GrafData::Appender rows(appended);
    EXPECT_EQ(rows.rowCount(), 1);
    for (int r = 0; r < Rows; ++r) {
      const QByteArray text = r % 7 == 3 ? QByteArray() : QByteArray::number(r / 6);
      const float values[] = {float(r), r % 5 == 0 ? std::nanf("") : float(-r)};
      oneByOne.appendRow(text, values);
      float* const cells = rows.nextValues();
      std::copy(values, values + 2, cells);
      if (r % 2 == 0) {
        rows.append(text);
      } else {
        rows.appendShort(text, wordOf(text));
      }
    }
    EXPECT_EQ(rows.rowCount(), Rows + 1);
  }
  EXPECT_EQ(appended.rowCount(), Rows + 1);
  EXPECT_TRUE(appended == oneByOne);
  EXPECT_EQ(shown(appended), shown(oneByOne));
  // Texts that repeat are kept once.
  EXPECT_EQ(appended.labelBytes(1).data(), appended.labelBytes(2).data());
}

// A cell set or a row taken away in a copy that shares its cells, in a row
// stored or in a counted empty row, leaves every other copy as it was.
TEST(GrafDataTest, ChangesToASharedCopyLeaveTheOthersAlone) {
  using Rows = std::vector<std::string>;
  const struct {
    const char* name;
    std::function<void(GrafData&)> change;
    Rows changed;
  } cases[] = {
      {"a value set", [](GrafData& d) { d.setValue(1, 2, 7); }, {"one 3 -1", "two 3 7", " - -"}},
      {"a text set", [](GrafData& d) { d.setLabel(0, "uno"); }, {"uno 3 -1", "two 3 -1", " - -"}},
      {"a value set in the empty row", [](GrafData& d) { d.setValue(2, 1, 5); }, {"one 3 -1", "two 3 -1", " 5 -"}},
      {"a text set in the empty row", [](GrafData& d) { d.setLabel(2, "x"); }, {"one 3 -1", "two 3 -1", "x - -"}},
      {"the empty row taken away", [](GrafData& d) { d.removeLastRow(); }, {"one 3 -1", "two 3 -1"}},
      {"rows taken away, then a row",
       [](GrafData& d) {
         d.removeLastRow();
         d.removeLastRow();
         appendRow(d, "new");
       },
       {"one 3 -1", "new 3 -1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GrafData original(0, 2);
    appendRow(original, "one");
    appendRow(original, "two");
    appendEmptyRow(original);
    const GrafData kept = original;
    GrafData copy = original;
    c.change(copy);
    EXPECT_EQ(shown(copy), c.changed);
    const Rows before = {"one 3 -1", "two 3 -1", " - -"};
    EXPECT_EQ(shown(original), before);
    EXPECT_EQ(shown(kept), before);
    EXPECT_EQ(original, kept);
  }
}

// Empty rows at the end equal stored empty rows, and rows that differ only
// past the rows two copies share are told apart.
TEST(GrafDataTest, EqualityOfCopiesAndEmptyRows) {
  GrafData counted = numbered(2);
  appendEmptyRow(counted);
  GrafData stored = numbered(2);
  const float zeros[] = {0, 0};
  stored.appendRow("", zeros);
  stored.setValue(2, 1, std::nanf(""));
  stored.setValue(2, 2, std::nanf(""));
  EXPECT_EQ(counted, stored);
  GrafData storedEmpty(2, 2);
  storedEmpty.setValue(1, 1, std::nanf(""));
  EXPECT_EQ(storedEmpty, GrafData(2, 2));

  GrafData a = numbered(2);
  GrafData b = a;
  appendRow(a, "x");
  appendRow(b, "y");
  EXPECT_NE(a, b);
  b.removeLastRow();
  appendRow(b, "x");
  EXPECT_EQ(a, b);
  GrafData c = a;
  c.removeLastRow();
  appendEmptyRow(c);
  EXPECT_NE(a, c);
}

TEST(GrafDataTest, RowsCopiesAStretch) {
  const GrafData data = numbered(10);
  const struct {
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
  otherValue.setValue(2, 2, std::nanf(""));
  const GrafData otherShape(3, 3);
  EXPECT_EQ(base, numbered(3));
  EXPECT_NE(base, otherLabel);
  EXPECT_NE(base, otherValue);
  EXPECT_NE(base, numbered(4));
  EXPECT_NE(GrafData(3, 2), otherShape);
  EXPECT_EQ(GrafData(3, 2), GrafData(3, 2));  // empty cells equal each other
}

}  // namespace
