/*
 * Tests writing and reading of record lines through real files in a temporary folder, comparing
 * bytes and not only the values read back. A RecordFile is opened in one of three modes, used and
 * closed; the tests then look at the file's contents and often at the folder's entries, so that a
 * left-over file is noticed too. Line formatting is checked on its own, without a file. The POSIX
 * and Linux parts bring about failures on purpose, with size limits, devices, pipes and folder
 * permissions.
 */
#include "core/recordfile.h"
#include "durable/tailcases.h"
#include "qtprinters.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

#ifdef Q_OS_UNIX
#include "testsupport/filesizelimit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#endif

namespace {

const QString Legend = QStringLiteral("Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN");
const QByteArray ExampleLine = "300,\"23:55\",\"Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN\"\r\n";

class RecordFileTest : public ::testing::Test {
protected:
  QString path(const QString& name) const { return m_dir.filePath(name); }
  // A file that cannot be opened gives a marker text instead of an empty array, so it is not
  // mistaken for an empty file.
  static QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Returns void because the ASSERT macros need it; a failed one leaves only this helper, and the
  // calling test goes on.
  static void put(const QString& file, const QByteArray& data) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
  }
  // System makes the list include pipes, devices and dangling links, which plain files and folders
  // would not cover. Names come sorted, so tests can compare the whole list.
  QStringList entries() const {
    return QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
  }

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

// The literal for the degree sign is split before the C, which would otherwise be read as a
// further hex digit. The euro sign has no Latin-1 byte and becomes a question mark; a NaN leaves
// its item empty but keeps the comma, so the 1 stays the second item.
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
  // German writes 23.5 as 23,5, which a reader would take for two items.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QByteArray line = recordLineBytes(GetParam().items);
  // Put back before the check, as the default locale is shared by the whole process.
  QLocale::setDefault(before);
  EXPECT_EQ(line, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Items, RecordLineBytesTest, ::testing::ValuesIn(lineCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
  // The quoted text holds a line break that belongs to it, and the last item has no line end.
  put(path("f.ini"), "1\r\n\"two\r\nlines\",3\r\n4");
  RecordFile file;
  ASSERT_TRUE(file.open(path("f.ini"), RecordFile::Mode::Read));
  qint16 one = 0, three = 0, four = 0, five = 55;
  QString two;
  EXPECT_TRUE(file.ReadRecordItems({&one, &two, &three}));
  // The 4 is stored before the missing next item fails the call, so a false result does not mean
  // untouched targets; only five keeps its 55.
  EXPECT_FALSE(file.ReadRecordItems({&four, &five}));
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, "two\r\nlines");
  EXPECT_EQ(three, 3);
  EXPECT_EQ(four, 4);
  EXPECT_EQ(five, 55);
}

TEST_F(RecordFileTest, WritingAnewReplacesTheWholeFileAndLeavesNothingElse) {
  // Longer than what replaces it, so an overwrite without cutting the file would leave old text
  // behind the new lines.
  put(path("s.ini"), "an old and much longer content\r\nwith two lines\r\n");
  RecordFile file;
  ASSERT_TRUE(file.open(path("s.ini"), RecordFile::Mode::WriteAnew));
  EXPECT_TRUE(file.WriteRecordLine({qint16(1)}));
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("x")}));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(contents(path("s.ini")), "1\r\n\"x\"\r\n");
  EXPECT_EQ(entries(), QStringList{"s.ini"});
}

TEST_F(RecordFileTest, WritingAnewFailsWhereNoFileCanBe) {
  put(path("plain"), "x");
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
  RecordFile file;
  // Here a plain file stands where the path needs a folder; next, the path is itself a folder.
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

class AppendTailTest : public RecordFileTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(AppendTailTest, ALastLineCutShortGetsItsLineEndFirst) {
  put(path("log.txt"), GetParam().before);
  RecordFile file;
  ASSERT_TRUE(file.open(path("log.txt"), RecordFile::Mode::Append));
  EXPECT_TRUE(file.WriteRecordLine({qint16(1)}));
  file.close();
  EXPECT_EQ(contents(path("log.txt")), QByteArray(GetParam().after) + "1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Tails, AppendTailTest, ::testing::ValuesIn(tailCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef Q_OS_UNIX
// Cases that need POSIX: devices, pipes, file size limits.

TEST_F(RecordFileTest, ReadingFailsWithoutARegularFileAndCreatesNothing) {
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
  RecordFile file;
  EXPECT_FALSE(file.open(path("missing.ini"), RecordFile::Mode::Read));
  EXPECT_FALSE(file.open(path("folder"), RecordFile::Mode::Read));
  // An endless device: reading it to its end would never finish, so the open itself has to refuse
  // it.
  EXPECT_FALSE(file.open("/dev/zero", RecordFile::Mode::Read));
  EXPECT_EQ(entries(), QStringList{"folder"});
}

TEST_F(RecordFileTest, WritingAnewThatFailsPartWayKeepsTheOldFile) {
  const QByteArray old = "10,\"\",\"old\"\r\n";
  put(path("s.ini"), old);
  RecordFile file;
  ASSERT_TRUE(file.open(path("s.ini"), RecordFile::Mode::WriteAnew));
  {
    // The line takes 91 bytes (two quoted texts of 44, a comma, CR LF), far over the 20 allowed.
    const FileSizeLimit limit(20);
    EXPECT_FALSE(file.WriteRecordLine({Legend, Legend}));
  }
  // The limit is gone and this line needs 3 bytes, but the failure sticks: a file lacking its
  // first line must not replace the old one.
  EXPECT_FALSE(file.WriteRecordLine({qint16(1)}));
  EXPECT_FALSE(file.close());
  EXPECT_EQ(contents(path("s.ini")), old);
  EXPECT_EQ(entries(), QStringList{"s.ini"});
}

TEST_F(RecordFileTest, AShortAppendIsCutBackAndTheNextOneIsWhole) {
  const QByteArray old = "\"09:07\",1\r\n\"09:12\",2";  // its last line was cut by a crash
  put(path("log.txt"), old);
  RecordFile file;
  ASSERT_TRUE(file.open(path("log.txt"), RecordFile::Mode::Append));
  {
    // The old content is 20 bytes, so the limit is 30. The new line takes 29 and the missing line
    // end 2 more, so 10 bytes fit and the rest fails.
    const FileSizeLimit limit(old.size() + 10);
    EXPECT_FALSE(file.WriteRecordLine({QStringLiteral("09:17"), 21.5f, 22.5f, 23.5f, 24.5f}));
  }
  EXPECT_EQ(contents(path("log.txt")), old);
  // Unlike writing anew, a failed append does not stop the object: once cut back, it writes the
  // next line, with the missing line end first.
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("09:22"), 3.0f}));
  file.close();
  EXPECT_EQ(contents(path("log.txt")), old + "\r\n\"09:22\",3\r\n");
}

TEST_F(RecordFileTest, WritingAnewNeverReplacesADevice) {
  ASSERT_TRUE(QFile::link("/dev/full", path("s.ini")));
  RecordFile file;
  EXPECT_FALSE(file.open(path("s.ini"), RecordFile::Mode::WriteAnew));
  // The link must still point to the device; a new file renamed over it would have taken its
  // place.
  EXPECT_EQ(QFileInfo(path("s.ini")).symLinkTarget(), "/dev/full");
}

// A day file that is anything but a regular file is refused at once: a
// pipe would swallow the line or, once full, block the program for good; a
// device such as /dev/full cannot be cut back.
TEST_F(RecordFileTest, AppendingIsRefusedForAnythingButARegularFile) {
  ASSERT_TRUE(QFile::link("/dev/full", path("device.txt")));
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.txt"));
  const QByteArray pipe = QFile::encodeName(path("pipe.txt"));
  ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
  // A reader, so that a plain open for writing would not wait but succeed.
  const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  for (const char* name : {"device.txt", "folder.txt", "pipe.txt"}) {
    SCOPED_TRACE(name);
    RecordFile file;
    EXPECT_FALSE(file.open(path(name), RecordFile::Mode::Append));
    EXPECT_FALSE(file.WriteRecordLine({QStringLiteral("09:07"), 1.0f}));
  }
  // With no byte and no writer left, read gives 0; a byte would give 1, and a writer still holding
  // the pipe open would give -1.
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing went into the pipe
  ::close(reader);
  EXPECT_EQ(QFileInfo(path("device.txt")).symLinkTarget(), "/dev/full");
  EXPECT_EQ(entries(), (QStringList{"device.txt", "folder.txt", "pipe.txt"}));
}
#endif

#ifdef Q_OS_LINUX
// Holds this thread's file system identity at an ordinary user's while it
// lives, so that folder permissions hold for root as well (setfsuid drops
// root's file capabilities).
class OrdinaryFileUser {
public:
  static constexpr uid_t Nobody = 65534;
  // setfsuid returns the identity held before, which the destructor puts back. For a user other
  // than root it sets the one already in force.
  OrdinaryFileUser() : m_before(uid_t(::setfsuid(::geteuid() == 0 ? Nobody : ::geteuid()))) {}
  ~OrdinaryFileUser() { ::setfsuid(m_before); }
  OrdinaryFileUser(const OrdinaryFileUser&) = delete;
  OrdinaryFileUser& operator=(const OrdinaryFileUser&) = delete;

private:
  uid_t m_before;
};

// A settings file that may be written in a folder that takes no new file:
// the save fails and the old file stays byte for byte (it is never
// rewritten in place).
TEST_F(RecordFileTest, WritingAnewWhereTheFolderTakesNoNewFileKeepsTheOldFile) {
  const QByteArray old = "10,\"\",\"old\"\r\n\"a\",\"b\",\"c\",\"d\"\r\n";
  put(path("s.ini"), old);
  const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther;
  // Read and execute for others let the ordinary user enter and list the folder; without write no
  // entry can be made, renamed or removed in it.
  const QFileDevice::Permissions readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther;
  ASSERT_TRUE(QFile::setPermissions(path("s.ini"), readWrite));
  ASSERT_TRUE(QFile::setPermissions(m_dir.path(), readOnlyFolder));
  // Both start as true, so that only a refusal by the calls below gives false. They are checked
  // after the block, once the identity is restored.
  bool opened = true, written = true;
  {
    const OrdinaryFileUser user;
    // The fault holds: the file itself could be rewritten, no new file made.
    ASSERT_TRUE(QFile(path("s.ini")).open(QIODevice::ReadWrite));
    ASSERT_FALSE(QFile(path("new.ini")).open(QIODevice::WriteOnly));

    RecordFile file;
    opened = file.open(path("s.ini"), RecordFile::Mode::WriteAnew);
    written = file.WriteRecordLine({qint16(300), QStringLiteral("23:55"), Legend});
  }
  // Needs the owner's identity again, and lets the temporary folder be emptied at the end.
  ASSERT_TRUE(QFile::setPermissions(m_dir.path(), readOnlyFolder | QFileDevice::WriteOwner));
  EXPECT_FALSE(opened);
  EXPECT_FALSE(written);
  EXPECT_EQ(contents(path("s.ini")), old);
  EXPECT_EQ(entries(), QStringList{"s.ini"});
}
#endif

}  // namespace
