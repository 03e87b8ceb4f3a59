#include "graph/cautodata4p.h"
#include "graph/fileholes.h"
#include "graph/grafreaderror.h"
#include "graph/heldday.h"
#include "graph/logreader.h"
#include "testsupport/daylines.h"
#include "testsupport/files.h"
#include "testsupport/heldmemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int ColCount = 4;

// One expected row: the time text and the four values (NaN for an empty cell).
struct Row {
  const char* label;
  float v[4];
};

void expectRows(const GrafData& data, std::initializer_list<Row> rows) {
  ASSERT_EQ(data.rowCount(), int(rows.size()) + 1);  // the empty row after them
  ASSERT_EQ(data.colCount(), ColCount);
  int r = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(r);
    EXPECT_EQ(data.label(r), QString::fromLatin1(row.label));
    for (int c = 1; c <= ColCount; ++c) {
      const float expected = row.v[c - 1];
      if (std::isnan(expected)) {
        EXPECT_FALSE(data.hasValue(r, c)) << "column " << c;
      } else {
        EXPECT_EQ(data.value(r, c), expected) << "column " << c;
      }
    }
    ++r;
  }
  const int last = data.rowCount() - 1;
  EXPECT_EQ(data.label(last), QString());
  for (int c = 1; c <= ColCount; ++c) EXPECT_FALSE(data.hasValue(last, c));
}

class CAutoData4PTest : public ::testing::Test {
protected:
  QString write(const QByteArray& bytes, const QString& name = QStringLiteral("240305.txt")) {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(writeFile(path, bytes));
    return path;
  }

  // A load of a day not held yet, so the file is read.
  static GrafData load(const QString& path, const FileHoles* holes = nullptr) {
    HeldDay day;
    day.setFileHoles(holes);
    return day.GetGraf1(path, ColCount);
  }

  QTemporaryDir m_dir;
};

// n lines give n + 1 rows: lines 1..n and the empty row.
TEST_F(CAutoData4PTest, EveryLineGivesARow) {
  const struct {
    const char* name;
    int lines;
  } cases[] = {{"one line", 1}, {"two lines", 2}, {"ten lines", 10}, {"a 10-second day", 8640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GrafData rows = load(write(logLines(c.lines)));
    ASSERT_EQ(rows.rowCount(), c.lines + 1);
    // Row i holds line i + 1, that is logLine(i).
    for (int i : {0, (c.lines - 1) / 2, c.lines - 1}) {
      SCOPED_TRACE(i);
      const int n = i;
      EXPECT_EQ(rows.label(i), QString::fromLatin1(minuteText(n)));
      EXPECT_EQ(rows.value(i, 1), float(n));
      EXPECT_EQ(rows.value(i, 2), float(n + 0.5));
      EXPECT_EQ(rows.value(i, 3), 0.0f);
      EXPECT_EQ(rows.value(i, 4), float(-n));
    }
    EXPECT_FALSE(rows.hasValue(c.lines, 1));
  }
}

TEST_F(CAutoData4PTest, TwoLinesGiveBothAndTheEmptyRow) {
  const GrafData rows = load(write("\"08:14\",1,2,3,4\r\n\"08:15\",21.5,22.75,0,19.25\r\n"));
  expectRows(rows, {{"08:14", {1, 2, 3, 4}}, {"08:15", {21.5f, 22.75f, 0.0f, 19.25f}}});
}

// A file without data rows gives the empty matrix, whatever the matrix held
// before: never the rows of another file (yesterday's) under its name.
TEST_F(CAutoData4PTest, FileWithoutDataRowsGivesTheEmptyMatrix) {
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"empty file", ""},
               {"column names only", "\"Time\",\"V01\",\"V02\",\"V03\",\"V04\"\r\n"},
               {"a first line cut by a crash", "\"00:00\",1,2"},
               {"garbage", "xyz\r\n\"00:01\",1\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(load(write(c.bytes)).isEmpty());

    GrafData previous = load(write(logLines(5), "yesterday.txt"));
    ASSERT_EQ(previous.rowCount(), 6);
    previous = load(write(c.bytes));
    EXPECT_TRUE(previous.isEmpty());
  }
}

TEST_F(CAutoData4PTest, TwoReadsOfOneFileAreEqual) {
  const QString path = write(logLines(100));
  const GrafData first = load(path);
  const GrafData second = load(path);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.rowCount(), 101);
}

// Field 0 loses its quotes; a comma between them belongs to it; fields after
// the fourth value are ignored; zeros stay numbers; empty fields are gaps.
TEST_F(CAutoData4PTest, FieldsOfARecordLine) {
  const GrafData rows = load(write("\"Time\",\"V01\",\"V02\",\"V03\",\"V04\"\r\n"
                                   "\"08:15\",0,0,0,0\r\n"
                                   "\"a,b\",1,2,3,4\r\n"
                                   "  \"08:16\" , 5 ,6,\t7 ,8\r\n"
                                   "08:17,1,2,3,4,99,\"x\"\r\n"
                                   "\"08:18\",,2,,\r\n"
                                   "\"08:19\",\"3.5\",-4,1e3,.5\r\n"));
  expectRows(rows, {{"08:15", {0, 0, 0, 0}},
                    {"a,b", {1, 2, 3, 4}},
                    {"08:16", {5, 6, 7, 8}},
                    {"08:17", {1, 2, 3, 4}},
                    {"08:18", {Gap, 2, Gap, Gap}},
                    {"08:19", {3.5f, -4, 1000, 0.5f}}});
}

// Numbers as a record file writes them, and the rarer forms another tool may
// write, read to the nearest single.
TEST_F(CAutoData4PTest, NumbersReadToTheNearestSingle) {
  const struct {
    const char* text;
    float value;
  } cases[] = {{"21.37", 21.37f},
               {"-0.001", -0.001f},
               {"1234567", 1234567.0f},
               {"16777217", 16777216.0f},
               {"0.1", 0.1f},
               {"3.4028234e38", 3.4028234e38f},
               {"1.17549435E-38", 1.17549435e-38f},
               {"123456789.123456789", 123456789.123456789f},
               {"0.000000000000000000000000000000000000000000001", 1e-45f},
               {"1e-60", 0.0f},
               {"+7", 7.0f},
               {"7.", 7.0f},
               {"00012.50", 12.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const GrafData rows = load(write(QByteArray("h,a,b,c,d\r\n\"t\",") + c.text + ",0,0,0\r\n"));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, 1), c.value);
  }
}

// Lines that are not record lines are passed over and the rest is shown.
TEST_F(CAutoData4PTest, LinesThatAreNotRecordLinesArePassedOver) {
  const struct {
    const char* name;
    QByteArray line;
  } cases[] = {{"garbage", "xyz"},
               {"empty line", ""},
               {"too few fields", "\"08:30\",1,2,3"},
               {"cut inside the time", "\"08:"},
               {"a word for a number", "\"08:30\",1,abc,3,4"},
               {"a number with a tail", "\"08:30\",1,2x,3,4"},
               {"nan", "\"08:30\",nan,2,3,4"},
               {"infinity", "\"08:30\",1,inf,3,4"},
               {"hexadecimal", "\"08:30\",&H10,2,3,4"},
               {"too large for a single", "\"08:30\",1,2,1e39,4"},
               {"two lines merged by a lone CR", "\"08:30\",1,2\r\"08:31\",1,2,3,4"},
               {"binary", QByteArray("\0\xff\x01,\x80,,\"", 8)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GrafData rows = load(write(logLine(0) + logLine(1) + c.line + "\r\n" + logLine(2)));
    expectRows(rows, {{"00:00", {0, 0.5f, 0, 0}}, {"00:01", {1, 1.5f, 0, -1}}, {"00:02", {2, 2.5f, 0, -2}}});
  }
}

// A last line cut by a crash: passed over when it lacks fields; a bare LF or
// a missing line end still ends a complete line.
TEST_F(CAutoData4PTest, LineEnds) {
  const struct {
    const char* name;
    QByteArray tail;
    int rows;
  } cases[] = {{"cut after the second value", "\"00:03\",3,3.5", 3},
               {"cut before the LF", "\"00:03\",3,3.5,0,-3\r", 4},
               {"no line end", "\"00:03\",3,3.5,0,-3", 4},
               {"bare LF", "\"00:03\",3,3.5,0,-3\n", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GrafData rows = load(write(logLines(3) + c.tail));
    ASSERT_EQ(rows.rowCount(), c.rows + 1);
    EXPECT_EQ(rows.label(2), QStringLiteral("00:02"));
    if (c.rows == 4) {
      EXPECT_EQ(rows.label(3), QStringLiteral("00:03"));
      EXPECT_EQ(rows.value(3, 4), -3.0f);
    }
  }
}

#ifdef Q_OS_UNIX
// Links, pipes and devices as POSIX has them.
// A file that cannot be read is an error that says what is wrong with it,
// and the matrix the caller keeps stays as it was. Nothing is followed or waited on:
// a link, even to a log, is refused, and a pipe without a writer is
// refused at once.
TEST_F(CAutoData4PTest, UnreadableFilesRaiseAnErrorThatSaysWhy) {
  const QString subfolder = m_dir.filePath("folder.txt");
  ASSERT_TRUE(QDir().mkdir(subfolder));
  ASSERT_TRUE(QFile::link(write(logLines(4), "240305.txt"), m_dir.filePath("link.txt")));
  const QString pipe = m_dir.filePath("pipe.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const struct {
    const char* name;
    QString path;
    const char* problem;
  } cases[] = {{"missing file", m_dir.filePath("missing.txt"), "no such file"},
               {"in a missing folder", m_dir.filePath("nowhere/240305.txt"), "no such file"},
               {"a folder", subfolder, "a folder, not a regular file"},
               {"a link to a log", m_dir.filePath("link.txt"), "a link, not a regular file"},
               {"a pipe without a writer", pipe, "a pipe, not a regular file"},
               {"empty path", QString(), "cannot be opened"},
               {"a device that never ends", QStringLiteral("/dev/zero"), "a device, not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GrafData shared = load(write(logLines(4), "before.txt"));
    const GrafData before = shared;
    try {
      shared = load(c.path);
      ADD_FAILURE() << "read";
    } catch (const GrafReadError& error) {
      EXPECT_STREQ(error.what(), c.problem);
    }
    EXPECT_EQ(shared, before);
  }
}
#endif

#ifdef Q_OS_UNIX
// (Windows takes no ':' in a file name.)
// The path names a file and nothing else: a name that begins with ':' is a
// file in the current folder, not one of the program's resources.
TEST_F(CAutoData4PTest, PathIsAPlainFileName) {
  ASSERT_TRUE(writeFile(m_dir.path() + "/:day.txt", logLines(3)));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
  std::optional<GrafData> result;
  EXPECT_NO_THROW(result = load(":day.txt"));
  QDir::setCurrent(previous);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->rowCount(), 4);
}
#endif

// A file is read in pieces; lines across the pieces' borders, a first line
// and a data line longer than a piece read as from the whole bytes.
TEST_F(CAutoData4PTest, FileReadsAsItsBytes) {
  const QByteArray longText(3 << 20, 'x');
  const struct {
    const char* name;
    QByteArray bytes;
    int rows;
  } cases[] = {{"many pieces", logLines(50000), 50001},
               {"long first line", "\"" + longText + "\",1,2,3,4\r\n" + logLines(3), 4},
               {"long data line", logLines(3) + longText + "\r\n" + logLines(3, 3), 7},
               {"long text in a row", logLines(2) + "\"" + longText + "\",1,2,3,4\r\n", 3},
               {"no line end at all", "\"00:00\",1,2,3,4", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GrafData fromFile = load(write(c.bytes));
    EXPECT_EQ(fromFile.rowCount(), c.rows);
    EXPECT_EQ(fromFile, CAutoData4P::parse(c.bytes, ColCount));
  }
}

TEST(CAutoData4PBytes, ColumnCountDecidesTheFields) {
  const QByteArray bytes = "\"Time\",\"V01\",\"V02\"\r\n\"08:15\",7,8\r\n\"08:16\",9\r\n";
  const GrafData two = CAutoData4P::parse(bytes, 2);
  ASSERT_EQ(two.rowCount(), 2);
  EXPECT_EQ(two.value(0, 2), 8.0f);
  const GrafData one = CAutoData4P::parse(bytes, 1);
  ASSERT_EQ(one.rowCount(), 3);
  EXPECT_EQ(one.value(1, 1), 9.0f);
  EXPECT_TRUE(CAutoData4P::parse(bytes, 3).isEmpty());  // no line has four fields
  EXPECT_THROW(CAutoData4P::parse(bytes, -1), GrafReadError);
}

// The first line is a row when it is a record line, as any later line is;
// anything else there (column names, a line cut by a crash, garbage) is
// passed over and hides nothing after it. The fast path and the rules agree.
TEST_F(CAutoData4PTest, FirstLineIsARowWhenItIsARecordLine) {
  const struct {
    const char* name;
    QByteArray firstLine;
    std::optional<Row> row;
  } cases[] = {{"a line as the daily log writes it", "\"23:59\",21.5,22.75,0,19.25", Row{"23:59", {21.5f, 22.75f, 0, 19.25f}}},
               {"a line with empty cells", "\"00:00\",,1,,", Row{"00:00", {Gap, 1, Gap, Gap}}},
               {"a line with a fifth value", "00:00,1,2,3,4,5", Row{"00:00", {1, 2, 3, 4}}},
               {"column names in quotes", "\"Time\",\"V01\",\"V02\",\"V03\",\"V04\"", std::nullopt},
               {"column names bare", "Time,V01,V02,V03,V04", std::nullopt},
               {"cut after the second value", "\"00:00\",1,2", std::nullopt},
               {"cut inside the time", "\"00:", std::nullopt},
               {"empty", "", std::nullopt},
               {"a quoted comma and one value", "\"a,b,c,d\",1", std::nullopt},
               {"binary", QByteArray("\0\xff\x01,\x80,,\"", 8), std::nullopt},
               {"longer than a record line", QByteArray(LogReader::MaxLineBytes + 1, 'x'), std::nullopt},
               {"longer than a piece of the file", QByteArray(3 << 20, '\0'), std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = c.firstLine + "\r\n" + logLines(2, 1);
    const GrafData fromFile = load(write(bytes));
    if (c.row) {
      expectRows(fromFile, {*c.row, {"00:01", {1, 1.5f, 0, -1}}, {"00:02", {2, 2.5f, 0, -2}}});
    } else {
      expectRows(fromFile, {{"00:01", {1, 1.5f, 0, -1}}, {"00:02", {2, 2.5f, 0, -2}}});
    }
    EXPECT_EQ(fromFile, CAutoData4P::parse(bytes, ColCount));
    EXPECT_EQ(fromFile, LogReader(ColCount, LogReader::Reading::ByRulesOnly).readLog(bytes));
  }
}

// A line longer than a record line can be (the record reader's bound, its
// line end not counted) is passed over; one of that length is a row.
TEST_F(CAutoData4PTest, LinesAreBoundLikeRecordLines) {
  const QByteArray values = ",7,8,9,10";
  auto lineOf = [&](qsizetype bytes) {
    return '"' + QByteArray(bytes - values.size() - 2, 'a') + '"' + values;
  };
  const struct {
    const char* name;
    QByteArray line;
    bool isRow;
  } cases[] = {{"at the bound, CR LF", lineOf(LogReader::MaxLineBytes) + "\r\n", true},
               {"at the bound, bare LF", lineOf(LogReader::MaxLineBytes) + "\n", true},
               {"at the bound, the last line", lineOf(LogReader::MaxLineBytes), true},
               {"one byte over, CR LF", lineOf(LogReader::MaxLineBytes + 1) + "\r\n", false},
               {"one byte over, the last line", lineOf(LogReader::MaxLineBytes + 1), false},
               {"a megabyte of values", "\"00:09\",1,2,3,4" + QByteArray(1 << 20, ' ') + "\r\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = logLines(2) + c.line;
    const QByteArray withAfter = c.line.endsWith('\n') ? bytes + logLine(5) : bytes;
    const GrafData fromFile = load(write(withAfter));
    EXPECT_EQ(fromFile, CAutoData4P::parse(withAfter, ColCount));
    const int dataRows = 2 + int(c.isRow) + int(withAfter.size() > bytes.size());
    ASSERT_EQ(fromFile.rowCount(), dataRows + 1);
    if (c.isRow) {
      EXPECT_EQ(fromFile.value(2, 4), 10.0f);
    }
    if (withAfter.size() > bytes.size()) {
      EXPECT_EQ(fromFile.label(dataRows - 1), QStringLiteral("00:05"));
    }
  }
}

// The matrix reserves from the file's size at the shortest record line and
// gives back what the lines did not fill: a file of blank lines with two
// data rows keeps the memory of three rows, while a day of rows keeps about
// what its rows take.
TEST_F(CAutoData4PTest, MatrixKeepsNoMoreThanItsRows) {
  constexpr qsizetype RowBytes = ColCount * sizeof(float) + 6;  // values, text offset and length
  const struct {
    const char* name;
    QByteArray bytes;
    int rows;
  } cases[] = {{"16 MB of blank lines between two data rows",
                logLine(0) + QByteArray(16 << 20, '\n') + logLine(1), 3},
               {"16 MB of blank lines before two data lines", QByteArray(16 << 20, '\n') + logLines(2), 3},
               {"a 10-second day", logLines(8640), 8641},
               {"200 000 lines", logLines(200000), 200001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GrafData rows = load(write(c.bytes));
    ASSERT_EQ(rows.rowCount(), c.rows);
    const qsizetype limit = qsizetype(c.rows) * RowBytes * 5 / 4 + 4096;
    std::printf("[ figure ] matrix of %s: %lld bytes reserved for %d rows\n", c.name,
                static_cast<long long>(rows.reservedBytes()), c.rows);
    EXPECT_LE(rows.reservedBytes(), limit);
  }
}

// Holes as a file system would report them: one run of zeros from `from`
// to `to`.
class OneHole : public FileHoles {
public:
  OneHole(qint64 from, qint64 to) : m_from(from), m_to(to) {}
  qint64 dataFrom(const FileInFolder&, qint64 offset) const override {
    asked.push_back(offset);
    return offset >= m_from && offset < m_to ? m_to : offset;
  }
  mutable std::vector<qint64> asked;

private:
  qint64 m_from;
  qint64 m_to;
};

// Inside a line too long to be a record line, the reader asks where the
// stored bytes go on and jumps there; the rows are those of a plain read.
TEST_F(CAutoData4PTest, HolesInAnEndlessLineAreJumpedOver) {
  constexpr qint64 Zeros = 8 << 20;
  const QByteArray bytes = logLines(2) + QByteArray(Zeros, '\0') + "\r\n" + logLines(2, 5);
  const QString path = write(bytes);
  const qint64 holeStart = logLines(2).size();
  const OneHole hole(holeStart, holeStart + Zeros);
  const GrafData read = load(path, &hole);
  EXPECT_EQ(read, load(path));
  expectRows(read, {{"00:00", {0, 0.5f, 0, 0}},
                    {"00:01", {1, 1.5f, 0, -1}},
                    {"00:05", {5, 5.5f, 0, -5}},
                    {"00:06", {6, 6.5f, 0, -6}}});
  // Asked once, after the first full buffer without a line end, and not again.
  ASSERT_EQ(hole.asked.size(), 1u);
  EXPECT_GT(hole.asked[0], holeStart);
  EXPECT_LT(hole.asked[0], holeStart + Zeros);
}

#ifdef Q_OS_LINUX
// A sparse file of zeros (a line without end) before the day's lines is
// passed over piece by piece: the read never holds it whole.
TEST_F(CAutoData4PTest, EndlessLineIsNotHeldInMemory) {
  constexpr qint64 SparseBytes = qint64(256) << 20;
  const QString path = m_dir.filePath("sparse.txt");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(SparseBytes));
    ASSERT_TRUE(file.seek(SparseBytes));
    ASSERT_EQ(file.write("\r\n" + logLines(3, 1)), logLines(3, 1).size() + 2);
  }
  // The peak counts from here on.
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
    GTEST_SKIP() << "the peak of resident memory cannot be reset here";
  clearRefs.close();
  const qint64 before = peakResidentKb();
  const GrafData rows = load(path);
  const qint64 growthKb = peakResidentKb() - before;
  std::printf("[ figure ] reading a %lld MB line: peak resident memory grew by %lld kB\n",
              static_cast<long long>(SparseBytes >> 20), static_cast<long long>(growthKb));
  expectRows(rows, {{"00:01", {1, 1.5f, 0, -1}}, {"00:02", {2, 2.5f, 0, -2}}, {"00:03", {3, 3.5f, 0, -3}}});
  EXPECT_LT(growthKb, 16 * 1024);
}
#endif

}  // namespace
