#include "core/recordfile.h"
#include "testsupport/filesizelimit.h"
#include "qtprinters.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

const QString Legend = QStringLiteral("Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN");
const QByteArray ExampleLine = "300,\"23:55\",\"Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN\"\r\n";

class RecordFileTest : public ::testing::Test {
protected:
  QString path(const QString& name) const { return m_dir.filePath(name); }
  static QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static void put(const QString& file, const QByteArray& data) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
  }
  QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

  QTemporaryDir m_dir;
};

TEST_F(RecordFileTest, ExampleLineIsWrittenByteForByteAndReadsBack) {
  RecordFile out;
  ASSERT_TRUE(out.open(path("a.ini"), RecordFile::Mode::WriteAnew));
  EXPECT_TRUE(out.WriteRecordLine({qint16(300), QStringLiteral("23:55"), Legend}));
  EXPECT_TRUE(out.close());
  EXPECT_EQ(contents(path("a.ini")), ExampleLine);

  qint16 sTime = 0;
  QString time, legend;
  RecordFile in;
  ASSERT_TRUE(in.open(path("a.ini"), RecordFile::Mode::Read));
  EXPECT_TRUE(in.ReadRecordItems({&sTime, &time, &legend}));
  EXPECT_EQ(sTime, 300);
  EXPECT_EQ(time, "23:55");
  EXPECT_EQ(legend, Legend);
}

struct LineCase {
  const char* name;
  QList<RecordItem> items;
  QByteArray bytes;
};

const LineCase lineCases[] = {
    {"negative_integer", {qint16(-5)}, "-5\r\n"},
    {"integer_extremes", {qint16(-32768), qint16(32767), qint16(0)}, "-32768,32767,0\r\n"},
    {"singles_with_a_point", {23.5f, 21.37f, -4.0f, 0.0f, 0.5f}, "23.5,21.37,-4,0,0.5\r\n"},
    {"empty_text", {QString()}, "\"\"\r\n"},
    {"text_with_comma", {QStringLiteral("a,b"), qint16(1)}, "\"a,b\",1\r\n"},
    {"text_with_quote_unchanged", {QStringLiteral("say \"hi\"")}, "\"say \"hi\"\"\r\n"},
    {"latin1_degree_sign", {QString::fromUtf8("20 °C")}, "\"20 \xB0" "C\"\r\n"},
    {"outside_latin1", {QString::fromUtf8("5 €")}, "\"5 ?\"\r\n"},
    {"text_with_line_break", {QStringLiteral("one\ntwo")}, "\"one\ntwo\"\r\n"},
    {"not_finite_single_is_empty", {std::numeric_limits<float>::quiet_NaN(), 1.0f}, ",1\r\n"},
    {"no_items", {}, "\r\n"},
};

class RecordLineBytesTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(RecordLineBytesTest, WritesTheLineWithAPointWhateverTheLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QByteArray line = recordLineBytes(GetParam().items);
  QLocale::setDefault(before);
  EXPECT_EQ(line, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Items, RecordLineBytesTest, ::testing::ValuesIn(lineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordFileTest, ReadingFailsWithoutARegularFileAndCreatesNothing) {
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
  RecordFile file;
  EXPECT_FALSE(file.open(path("missing.ini"), RecordFile::Mode::Read));
  EXPECT_FALSE(file.open(path("folder"), RecordFile::Mode::Read));
  EXPECT_FALSE(file.open("/dev/zero", RecordFile::Mode::Read));
  EXPECT_EQ(entries(), QStringList{"folder"});
}

TEST_F(RecordFileTest, AFileNeverOpenedDoesNothing) {
  RecordFile file;
  qint16 target = 7;
  EXPECT_FALSE(file.ReadRecordItems({&target}));
  EXPECT_FALSE(file.WriteRecordLine({qint16(1)}));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(target, 7);
  EXPECT_TRUE(entries().isEmpty());
}

TEST_F(RecordFileTest, ReadsAcrossLinesAndKeepsTargetsBeforeAFailure) {
  put(path("f.ini"), "1\r\n\"two\r\nlines\",3\r\n4");
  RecordFile file;
  ASSERT_TRUE(file.open(path("f.ini"), RecordFile::Mode::Read));
  qint16 one = 0, three = 0, four = 0, five = 55;
  QString two;
  EXPECT_TRUE(file.ReadRecordItems({&one, &two, &three}));
  EXPECT_FALSE(file.ReadRecordItems({&four, &five}));
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, "two\r\nlines");
  EXPECT_EQ(three, 3);
  EXPECT_EQ(four, 4);
  EXPECT_EQ(five, 55);
}

TEST_F(RecordFileTest, WritingAnewReplacesTheWholeFileAndLeavesNothingElse) {
  put(path("s.ini"), "an old and much longer content\r\nwith two lines\r\n");
  RecordFile file;
  ASSERT_TRUE(file.open(path("s.ini"), RecordFile::Mode::WriteAnew));
  EXPECT_TRUE(file.WriteRecordLine({qint16(1)}));
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("x")}));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(contents(path("s.ini")), "1\r\n\"x\"\r\n");
  EXPECT_EQ(entries(), QStringList{"s.ini"});
}

TEST_F(RecordFileTest, WritingAnewThatFailsPartWayKeepsTheOldFile) {
  const QByteArray old = "10,\"\",\"old\"\r\n";
  put(path("s.ini"), old);
  RecordFile file;
  ASSERT_TRUE(file.open(path("s.ini"), RecordFile::Mode::WriteAnew));
  {
    const FileSizeLimit limit(20);
    EXPECT_FALSE(file.WriteRecordLine({Legend, Legend}));
  }
  EXPECT_FALSE(file.WriteRecordLine({qint16(1)}));
  EXPECT_FALSE(file.close());
  EXPECT_EQ(contents(path("s.ini")), old);
  EXPECT_EQ(entries(), QStringList{"s.ini"});
}

TEST_F(RecordFileTest, WritingAnewFailsWhereNoFileCanBe) {
  put(path("plain"), "x");
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
  RecordFile file;
  EXPECT_FALSE(file.open(path("plain/s.ini"), RecordFile::Mode::WriteAnew));
  EXPECT_FALSE(file.open(path("folder"), RecordFile::Mode::WriteAnew));
  EXPECT_FALSE(file.WriteRecordLine({qint16(1)}));
  EXPECT_EQ(contents(path("plain")), "x");
}

TEST_F(RecordFileTest, AppendingCreatesTheFileAndNeverRewritesWhatIsThere) {
  RecordFile file;
  ASSERT_TRUE(file.open(path("log.txt"), RecordFile::Mode::Append));
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("09:07"), 21.5f}));
  file.close();
  const QByteArray first = contents(path("log.txt"));
  EXPECT_EQ(first, "\"09:07\",21.5\r\n");

  ASSERT_TRUE(file.open(path("log.txt"), RecordFile::Mode::Append));
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("09:12"), -3.0f}));
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("09:17"), 0.25f}));
  file.close();
  EXPECT_EQ(contents(path("log.txt")), first + "\"09:12\",-3\r\n\"09:17\",0.25\r\n");
}

struct TailCase {
  const char* name;
  QByteArray before;
  QByteArray after;  // before the new line "1"
};

class AppendTailTest : public RecordFileTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(AppendTailTest, ALastLineCutShortGetsItsLineEndFirst) {
  put(path("log.txt"), GetParam().before);
  RecordFile file;
  ASSERT_TRUE(file.open(path("log.txt"), RecordFile::Mode::Append));
  EXPECT_TRUE(file.WriteRecordLine({qint16(1)}));
  file.close();
  EXPECT_EQ(contents(path("log.txt")), GetParam().after + "1\r\n");
}

const TailCase tailCases[] = {
    {"empty_file", "", ""},
    {"whole_line", "\"09:07\",1\r\n", "\"09:07\",1\r\n"},
    {"line_cut_in_an_item", "\"09:07\",2", "\"09:07\",2\r\n"},
    {"line_cut_between_cr_and_lf", "\"09:07\",2\r", "\"09:07\",2\r\n"},
    {"one_byte", "\"", "\"\r\n"},
    {"lone_lf_is_a_line_end", "x\n", "x\n"},
};

INSTANTIATE_TEST_SUITE_P(Tails, AppendTailTest, ::testing::ValuesIn(tailCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordFileTest, AShortAppendIsCutBackAndTheNextOneIsWhole) {
  const QByteArray old = "\"09:07\",1\r\n\"09:12\",2";  // its last line was cut by a crash
  put(path("log.txt"), old);
  RecordFile file;
  ASSERT_TRUE(file.open(path("log.txt"), RecordFile::Mode::Append));
  {
    const FileSizeLimit limit(old.size() + 10);
    EXPECT_FALSE(file.WriteRecordLine({QStringLiteral("09:17"), 21.5f, 22.5f, 23.5f, 24.5f}));
  }
  EXPECT_EQ(contents(path("log.txt")), old);
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("09:22"), 3.0f}));
  file.close();
  EXPECT_EQ(contents(path("log.txt")), old + "\r\n\"09:22\",3\r\n");
}

TEST_F(RecordFileTest, AppendingToAFullDeviceFails) {
  ASSERT_TRUE(QFile::link("/dev/full", path("log.txt")));
  RecordFile file;
  ASSERT_TRUE(file.open(path("log.txt"), RecordFile::Mode::Append));
  EXPECT_FALSE(file.WriteRecordLine({QStringLiteral("09:07"), 1.0f}));
  file.close();
  EXPECT_EQ(QFileInfo(path("log.txt")).symLinkTarget(), "/dev/full");
  EXPECT_EQ(entries(), QStringList{"log.txt"});
}

TEST_F(RecordFileTest, WritingAnewNeverReplacesADevice) {
  ASSERT_TRUE(QFile::link("/dev/full", path("s.ini")));
  RecordFile file;
  EXPECT_FALSE(file.open(path("s.ini"), RecordFile::Mode::WriteAnew));
  EXPECT_EQ(QFileInfo(path("s.ini")).symLinkTarget(), "/dev/full");
}

}  // namespace
