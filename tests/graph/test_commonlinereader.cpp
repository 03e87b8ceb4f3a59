#include "graph/commonlinereader.h"
#include "graph/logreader.h"
#include "testsupport/daylines.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>

namespace {


GrafData readRows(const QByteArray& bytes, int colCount, LogReader::Reading reading) {
  GrafData rows(0, colCount);
  LogReader reader(colCount, reading);
  reader.readLines(bytes.constData(), bytes.constData() + bytes.size(), rows);
  return rows;
}

// The rows read at once equal the rows read by the rules, cell for cell.
void expectSameRows(const QByteArray& bytes, int colCount) {
  const GrafData fast = readRows(bytes, colCount, LogReader::Reading::Fast);
  const GrafData byRules = readRows(bytes, colCount, LogReader::Reading::ByRulesOnly);
  ASSERT_EQ(fast.rowCount(), byRules.rowCount());
  for (int r = 0; r < fast.rowCount(); ++r) {
    ASSERT_EQ(fast.labelBytes(r), byRules.labelBytes(r)) << "row " << r;
    for (int c = 1; c <= colCount; ++c) {
      const float a = fast.value(r, c);
      const float b = byRules.value(r, c);
      ASSERT_TRUE((std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b)))
          << "row " << r << " column " << c << ": " << a << " against " << b;
    }
  }
}

// A line followed by enough bytes for the scanner to look at it whole.
QByteArray padded(const QByteArray& line) { return line + QByteArray(64, 'x') + "\n"; }

class CommonLineReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!CommonLineReader::fast()) GTEST_SKIP() << "this processor reads every line by the rules";
  }

  // The scanner's answer for the line at the start of bytes.
  const char* readFirstLine(const QByteArray& bytes) {
    return readLine(bytes.constData(), bytes.constData() + bytes.size());
  }

  // The start of the line after the one at p, its text in m_label and its
  // values in m_values; nullptr when the line is left to the rules.
  const char* readLine(const char* p, const char* end) {
    m_row = GrafData(0, 4);
    const char* stop = nullptr;
    {
      GrafData::Appender rows(m_row);
      stop = m_scanner.readRun(p, end, rows, 1);
    }
    if (stop == p) return nullptr;
    m_label = m_row.labelBytes(0);
    for (int i = 0; i < 4; ++i) m_values[i] = m_row.value(0, i + 1);
    return stop;
  }

  CommonLineReader m_scanner{4, true};
  GrafData m_row;
  QByteArrayView m_label;
  float m_values[4] = {};
};

// Lines of the common shape are read at once, to the right numbers.
TEST_F(CommonLineReaderTest, CommonLinesAreReadAtOnce) {
  const struct {
    const char* name;
    QByteArray line;
    const char* label;
    float v[4];
  } cases[] = {
      {"as the daily log writes it", "\"08:15\",21.37,22.5,0,19.25\r\n", "08:15", {21.37f, 22.5f, 0, 19.25f}},
      {"bare LF", "\"08:15\",21.37,22.5,0,19.25\n", "08:15", {21.37f, 22.5f, 0, 19.25f}},
      {"negative and empty", "\"23:59\",-4,,-0.25,\r\n", "23:59", {-4, Gap, -0.25f, Gap}},
      {"seven digits", "\"t\",1234567,.000001,-9999999,1\r\n", "t", {1234567, 1e-6f, -9999999, 1}},
      {"a fraction", "\"t\",123456.7,2,3,4\r\n", "t", {123456.7f, 2, 3, 4}},
      {"point first or last", "\"\",.5,5.,-.5,007\r\n", "", {0.5f, 5, -0.5f, 7}},
      {"minus zero", "\"a b\",-0,0.0,-0.0,00\r\n", "a b", {-0.0f, 0, -0.0f, 0}},
      {"all empty", "\"x\",,,,\r\n", "x", {Gap, Gap, Gap, Gap}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = padded(c.line);
    ASSERT_EQ(readFirstLine(bytes), bytes.constData() + c.line.size());
    EXPECT_EQ(m_label, QByteArrayView(c.label));
    for (int i = 0; i < 4; ++i) {
      if (std::isnan(c.v[i])) {
        EXPECT_TRUE(std::isnan(m_values[i])) << "field " << i;
      } else {
        EXPECT_EQ(m_values[i], c.v[i]) << "field " << i;
        EXPECT_EQ(std::signbit(m_values[i]), std::signbit(c.v[i])) << "field " << i;
      }
    }
    expectSameRows(bytes, 4);
  }
}

// Any other line is left to the rules, which decide whether it is a row.
TEST_F(CommonLineReaderTest, OtherLinesAreLeftToTheRules) {
  const struct {
    const char* name;
    QByteArray line;
  } cases[] = {
      {"eight digits", "\"t\",12345678,1,2,3\r\n"},
      {"longer than 32 bytes", "\"08:15:00 Monday\",21.375,22.5,0,19.25\r\n"},
      {"a quote in a value", "\"t\",\"1\",2,3,4\r\n"},
      {"a comma inside the quotes", "\"a,b\",1,2,3,4\r\n"},
      {"a quote inside the text", "\"a\"b\",1,2,3,4\r\n"},
      {"text without quotes", "08:15,1,2,3,4\r\n"},
      {"a blank", "\"t\",1, 2,3,4\r\n"},
      {"a plus", "\"t\",+1,2,3,4\r\n"},
      {"an exponent", "\"t\",1e3,2,3,4\r\n"},
      {"two points", "\"t\",1.2.3,2,3,4\r\n"},
      {"a minus alone", "\"t\",-,2,3,4\r\n"},
      {"a point alone", "\"t\",.,2,3,4\r\n"},
      {"a minus inside", "\"t\",1-2,2,3,4\r\n"},
      {"a lone CR in a value", "\"t\",1,2\r3,3,4\r\n"},
      {"CR CR LF", "\"t\",1,2,3,4\r\r\n"},
      {"a fifth field", "\"t\",1,2,3,4,5\r\n"},
      {"three fields", "\"t\",1,2,3\r\n"},
      {"a NUL byte", QByteArray("\"t\",1,\0,3,4\r\n", 13)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = padded(c.line);
    EXPECT_EQ(readFirstLine(bytes), nullptr);
    expectSameRows(bytes, 4);
  }
}

// A line whose 64 bytes run past the end is read by the rules: nothing
// beyond the end is looked at.
TEST_F(CommonLineReaderTest, LinesNearTheEndAreReadByTheRules) {
  const QByteArray line = "\"08:15\",21.37,22.5,0,19.25\r\n";
  EXPECT_EQ(readFirstLine(line), nullptr);
  const GrafData rows = readRows(line + line, 4, LogReader::Reading::Fast);
  ASSERT_EQ(rows.rowCount(), 2);
  EXPECT_EQ(rows.value(1, 4), 19.25f);
}

// A random line: mostly of the common shape, with every kind of deviation.
QByteArray randomLine(std::mt19937& random) {
  const auto pick = [&](int n) { return int(random() % unsigned(n)); };
  static const char textBytes[] = "0123456789:ab \"\r,.-";
  QByteArray line;
  if (pick(20) != 0) line += '"';
  for (int i = pick(9); i > 0; --i) line += pick(10) == 0 ? textBytes[pick(sizeof textBytes - 1)] : char('0' + pick(10));
  if (pick(20) != 0) line += '"';
  const int fields = 4 + (pick(10) == 0 ? pick(3) - 1 : 0);
  for (int f = 0; f < fields; ++f) {
    line += ',';
    if (pick(8) == 0) continue;  // empty
    if (pick(6) == 0) line += '-';
    const int whole = pick(5);
    for (int i = 0; i < whole; ++i) line += char('0' + pick(10));
    if (pick(3) != 0) {
      line += '.';
      for (int i = pick(5); i > 0; --i) line += char('0' + pick(10));
    }
    if (pick(40) == 0) {
      static const char oddBytes[] = "+-.eE \t\"\r\0x";
      line.insert(pick(int(line.size()) + 1), oddBytes[pick(sizeof oddBytes - 1)]);
    }
  }
  switch (pick(10)) {
    case 0: line += '\n'; break;
    case 1: line += '\r'; break;  // a lone CR: the next line runs on
    default: line += "\r\n";
  }
  return line;
}

// Thousands of random lines, of hundreds of shapes, read at once equal the
// same lines read by the rules, for each number of columns.
TEST_F(CommonLineReaderTest, RandomLinesGiveTheRowsOfTheRules) {
  std::mt19937 random(20261213);
  QByteArray bytes;
  for (int i = 0; i < 40000; ++i) bytes += randomLine(random);
  for (int colCount = 1; colCount <= 5; ++colCount) {
    SCOPED_TRACE(colCount);
    expectSameRows(bytes, colCount);
  }
  // Most lines take the fast way, so the comparison above means something.
  int lines = 0;
  int common = 0;
  const char* const end = bytes.constData() + bytes.size();
  for (const char* p = bytes.constData(); p < end; ++lines) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
    const char* const nextLine = lf ? lf + 1 : end;
    if (const char* next = readLine(p, end)) {
      ++common;
      ASSERT_EQ(next, nextLine);
    }
    p = nextLine;
  }
  EXPECT_GT(common, lines / 3) << common << " of " << lines;
}

}  // namespace
