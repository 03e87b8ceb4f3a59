/*
 * Checks how record lines are turned into bytes and how RecordFileWriter replaces a file with
 * them. The calls go in order: open, one WriteRecordLine for each line, then close, whose result
 * tells whether the writing succeeded. If opening or writing fails, the old file must stay byte
 * for byte and no extra file may remain in the folder. The tests bring about such failures with a
 * size limit, a device and a folder without write permission.
 */
#include "core/basicsettings.h"
#include "core/recordfilereader.h"
#include "core/recordfilewriter.h"
#include "recordfilefixture.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

#ifdef Q_OS_UNIX
#include "testsupport/filesizelimit.h"
#endif
#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#endif

namespace {

// Spelled out in full although the test writes BasicSettings::DefaultLegend, so a change to that
// constant shows up here as a change of the file's bytes.
const QByteArray ExampleLine = "300,\"23:55\",\"Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN\"\r\n";

TEST_F(RecordFileTest, ExampleLineIsWrittenByteForByteAndReadsBack) {
  RecordFileWriter out;
  ASSERT_TRUE(out.open(path("a.ini")));
  EXPECT_TRUE(out.WriteRecordLine({qint16(300), QStringLiteral("23:55"), BasicSettings::DefaultLegend}));
  // The bytes are compared only after close has reported success.
  EXPECT_TRUE(out.close());
  EXPECT_EQ(contents(path("a.ini")), ExampleLine);

  qint16 sTime = 0;
  QString time, legend;
  RecordFileReader in;
  ASSERT_TRUE(in.open(path("a.ini")));
  EXPECT_TRUE(in.ReadRecordItems({&sTime, &time, &legend}));
  EXPECT_EQ(sTime, 300);
  EXPECT_EQ(time, "23:55");
  EXPECT_EQ(legend, BasicSettings::DefaultLegend);
}

// These rows go through recordLineBytes alone, without a file.
struct LineCase {
  const char* name;
  QList<RecordItem> items;
  QByteArray bytes;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Texts are put in quotes and numbers are not. A quote inside a text is written as it is, neither
// doubled nor escaped. Characters outside Latin-1 become '?', and a float that is not finite
// leaves its item empty, so the comma still holds its place. The literal is split after \xB0
// because the C would otherwise count as a hex digit of the escape.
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

TEST_F(RecordFileTest, AWriterNeverOpenedDoesNothing) {
  RecordFileWriter file;
  EXPECT_FALSE(file.WriteRecordLine({qint16(1)}));
  // With no file opened, close has nothing to fail at and answers true, even though a line was
  // refused before.
  EXPECT_TRUE(file.close());
  EXPECT_TRUE(entries().isEmpty());
}

TEST_F(RecordFileTest, WritingAnewReplacesTheWholeFileAndLeavesNothingElse) {
  // The old content is longer than the new one, so writing over it without cutting it off would
  // leave a visible rest.
  put(path("s.ini"), "an old and much longer content\r\nwith two lines\r\n");
  RecordFileWriter file;
  ASSERT_TRUE(file.open(path("s.ini")));
  EXPECT_TRUE(file.WriteRecordLine({qint16(1)}));
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("x")}));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(contents(path("s.ini")), "1\r\n\"x\"\r\n");
  // Also shows that no helper file stays behind in the folder.
  EXPECT_EQ(entries(), QStringList{"s.ini"});
}

TEST_F(RecordFileTest, WritingAnewFailsWhereNoFileCanBe) {
  put(path("plain"), "x");
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
  RecordFileWriter file;
  // Here a plain file stands where the path needs a folder.
  EXPECT_FALSE(file.open(path("plain/s.ini")));
  EXPECT_FALSE(file.open(path("folder")));
  // After a failed open the writer must refuse lines as if it had never been opened.
  EXPECT_FALSE(file.WriteRecordLine({qint16(1)}));
  EXPECT_EQ(contents(path("plain")), "x");
}

#ifdef Q_OS_UNIX
// Cases that need POSIX: devices, file size limits.

TEST_F(RecordFileTest, WritingAnewThatFailsPartWayKeepsTheOldFile) {
  const QByteArray old = "10,\"\",\"old\"\r\n";
  put(path("s.ini"), old);
  RecordFileWriter file;
  ASSERT_TRUE(file.open(path("s.ini")));
  {
    const FileSizeLimit limit(20);
    // The legend has 42 characters, so the line would take 91 bytes, well over the limit of 20.
    EXPECT_FALSE(file.WriteRecordLine({BasicSettings::DefaultLegend, BasicSettings::DefaultLegend}));
  }
  // The limit object is gone by now and this line is short, so the refusal comes from the earlier
  // failure. One lost line spoils the whole file, and close must report it too.
  EXPECT_FALSE(file.WriteRecordLine({qint16(1)}));
  EXPECT_FALSE(file.close());
  EXPECT_EQ(contents(path("s.ini")), old);
  EXPECT_EQ(entries(), QStringList{"s.ini"});
}

TEST_F(RecordFileTest, WritingAnewNeverReplacesADevice) {
  ASSERT_TRUE(QFile::link("/dev/full", path("s.ini")));
  RecordFileWriter file;
  EXPECT_FALSE(file.open(path("s.ini")));
  // Replacing the path by a new file would have removed the link, so the link itself is checked.
  EXPECT_EQ(QFileInfo(path("s.ini")).symLinkTarget(), "/dev/full");
}
#endif

#ifdef Q_OS_LINUX
// Holds this thread's file system identity at an ordinary user's while it
// lives, so that folder permissions hold for root as well (setfsuid drops
// root's file capabilities).
class OrdinaryFileUser {
public:
  static constexpr uid_t Nobody = 65534;
  // setfsuid returns the previous identity, so one call both sets the new one and yields the one
  // to restore. A process that is not root passes its own effective user and changes nothing.
  OrdinaryFileUser() : m_before(uid_t(::setfsuid(::geteuid() == 0 ? Nobody : ::geteuid()))) {}
  ~OrdinaryFileUser() { ::setfsuid(m_before); }
  // A copy would restore the identity a second time, at a moment of its own.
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
  // Everyone gets the rights because under root the file belongs to root, and the ordinary user
  // falls under "other".
  const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther;
  const QFileDevice::Permissions readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther;
  ASSERT_TRUE(QFile::setPermissions(path("s.ini"), readWrite));
  ASSERT_TRUE(QFile::setPermissions(m_dir.path(), readOnlyFolder));
  // Both start as true, so the expectations below fail unless the calls really set them to false.
  bool opened = true, written = true;
  {
    const OrdinaryFileUser user;
    // The fault holds: the file itself could be rewritten, no new file made.
    ASSERT_TRUE(QFile(path("s.ini")).open(QIODevice::ReadWrite));
    ASSERT_FALSE(QFile(path("new.ini")).open(QIODevice::WriteOnly));

    // Declared after the user object, so it is destroyed first and its cleanup still runs under
    // the ordinary identity.
    RecordFileWriter file;
    opened = file.open(path("s.ini"));
    written = file.WriteRecordLine({qint16(300), QStringLiteral("23:55"), BasicSettings::DefaultLegend});
  }
  // Gives the owner write permission back, without which an ordinary owner could not remove the
  // folder's content.
  ASSERT_TRUE(QFile::setPermissions(m_dir.path(), readOnlyFolder | QFileDevice::WriteOwner));
  EXPECT_FALSE(opened);
  EXPECT_FALSE(written);
  EXPECT_EQ(contents(path("s.ini")), old);
  EXPECT_EQ(entries(), QStringList{"s.ini"});
}
#endif

}  // namespace
