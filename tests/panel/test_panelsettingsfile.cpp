/*
 * Checks how the twelve texts of a PanelSettings travel to a file and back through
 * PanelSettingsFile. Tests of the format compare raw bytes, the others compare whole settings.
 * Damaged or foreign content is put in place with writeFile, and read must then return either the
 * full set or all the defaults, never a mixture. The fixture gives a test its own temporary
 * folder, so no file passes from one test to the next.
 */
#include "core/settingsfieldlimits.h"
#include "panel/panelsettingsfile.h"
#include "testsupport/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "testsupport/filesizelimit.h"
#endif

namespace {

// Spelled out by hand and not made by the writer, so a change of quoting, order or line ending
// shows. Four items stand on the first line and eight on the second; the empty ID still takes a
// pair of quotes.
const QByteArray DefaultFileBytes =
    "\"1\",\"9600\",\"\",\"Panel1 label:\"\r\n"
    "\"LabelOut1\",\"LabelOut2\",\"LabelOut3\",\"LabelOut4\",\"LabeLOut5\",\"LabelOut6\","
    "\"LabelOut7\",\"LabelOut8\"\r\n";

// Values that strain the format: blanks that must not be trimmed, a comma that must not split an
// item, an empty label and letters beyond ASCII. They differ from the defaults, so a read that
// fell back to those cannot pass as a success.
PanelSettings edited() {
  PanelSettings s;
  s.Com = QStringLiteral(" 3 ");
  s.Baud = QStringLiteral("19200");
  s.ID = QStringLiteral("A");
  s.Naziv = QStringLiteral("Boiler room, east");
  for (int k = 0; k < 8; ++k) s.OutLabel[k] = QStringLiteral("Pump %1").arg(k + 1);
  s.OutLabel[6] = QString();
  s.OutLabel[7] = QStringLiteral("Fan \xe9t\xe9");  // Latin-1 letters
  return s;
}

class PanelSettingsFileTest : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running without a usable folder.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path() const { return dir.filePath(QStringLiteral("ProbePanel1.ini")); }
  QTemporaryDir dir;
};

TEST_F(PanelSettingsFileTest, DefaultsAreTheTwelveTextsOfAFreshPanel) {
  const PanelSettings d;
  EXPECT_EQ(d.Com, QStringLiteral("1"));
  EXPECT_EQ(d.Baud, QStringLiteral("9600"));
  EXPECT_TRUE(d.ID.isEmpty());
  EXPECT_EQ(d.Naziv, QStringLiteral("Panel1 label:"));
  // The fifth label has a capital L in its middle, and the comparison is case-sensitive.
  const char* labels[] = {"LabelOut1", "LabelOut2", "LabelOut3", "LabelOut4",
                          "LabeLOut5", "LabelOut6", "LabelOut7", "LabelOut8"};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(d.OutLabel[k], QLatin1String(labels[k])) << k;
}

TEST_F(PanelSettingsFileTest, MissingFileGivesDefaultsAndIsNotCreated) {
  // The result carries no error, so a caller cannot tell a missing file from one holding the
  // defaults.
  EXPECT_EQ(PanelSettingsFile::read(path()), PanelSettings());
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(PanelSettingsFileTest, WritesTwoRecordLinesByteForByte) {
  ASSERT_TRUE(PanelSettingsFile::write(path(), PanelSettings()));
  EXPECT_EQ(readFile(path()), DefaultFileBytes);
  // No other visible file, such as a temporary one, may stay beside the settings.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ProbePanel1.ini")});
}

TEST_F(PanelSettingsFileTest, WrittenSettingsReadBackTheSame) {
  ASSERT_TRUE(PanelSettingsFile::write(path(), edited()));
  EXPECT_EQ(PanelSettingsFile::read(path()), edited());
  // Reading back alone would also pass if writer and reader shared the same mistake, so the raw
  // first line is checked too.
  EXPECT_TRUE(readFile(path()).startsWith("\" 3 \",\"19200\",\"A\",\"Boiler room, east\"\r\n"));
}

// Whatever the panel window lets an operator save, the next load reads back:
// all twelve fields at their longest together. One character more in an
// output label and the file no longer reads, so the window's limit is the
// largest the file allows.
TEST_F(PanelSettingsFileTest, TheLargestInputsOfEveryFieldReadBack) {
  constexpr int Longest = SettingsFieldLimits::PanelFieldLength;
  auto fill = [](int length, int k) {
    QString text;
    // The pattern has 14 characters and k shifts its start, so swapped fields show. With k = 9 a
    // label begins with the comma, with k = 5 with the blank.
    for (int i = 0; i < length; ++i) text += QChar(u"Pumpe \u00e9t\u00e9,0123"[(i + k) % 14]);
    return text;
  };
  const struct {
    const char* name;
    int line1Length;
    int line2Length;
    bool readsBack;
  } cases[] = {{"every field at its longest", Longest, Longest, true},
               {"output labels one character longer", 1, Longest + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelSettings s;
    s.Com = fill(c.line1Length, 0);
    s.Baud = fill(c.line1Length, 1);
    s.ID = fill(c.line1Length, 2);
    s.Naziv = fill(c.line1Length, 3);
    for (int k = 0; k < 8; ++k) s.OutLabel[k] = fill(c.line2Length, 4 + k);
    ASSERT_TRUE(PanelSettingsFile::write(path(), s));
    const PanelSettings read = PanelSettingsFile::read(path());
    // In the second case the one-character fields of the first line are lost too: one label too
    // long refuses the whole file.
    EXPECT_TRUE(read == (c.readsBack ? s : PanelSettings()));
  }
}

// As an older Windows editor saves the file; the next write leaves the
// mark out.
TEST_F(PanelSettingsFileTest, AByteOrderMarkAtTheStartIsPassedOverAndNotWrittenBack) {
  ASSERT_TRUE(PanelSettingsFile::write(path(), edited()));
  const QByteArray written = readFile(path());
  ASSERT_TRUE(writeFile(path(), "\xEF\xBB\xBF" + written));
  const PanelSettings read = PanelSettingsFile::read(path());
  EXPECT_TRUE(read == edited());
  ASSERT_TRUE(PanelSettingsFile::write(path(), read));
  EXPECT_EQ(readFile(path()), written);
}

TEST_F(PanelSettingsFileTest, WritingReplacesTheWholeFile) {
  // The old content is longer than the new, so a write that did not truncate would leave a tail of
  // x.
  ASSERT_TRUE(writeFile(path(), DefaultFileBytes + QByteArray(5000, 'x') + "\r\n"));
  ASSERT_TRUE(PanelSettingsFile::write(path(), PanelSettings()));
  EXPECT_EQ(readFile(path()), DefaultFileBytes);
}

// Good leading items do not count: eleven_items holds 4 + 7 = 11 texts, one short, and its "Mine"
// is dropped with the rest.
TEST_F(PanelSettingsFileTest, FilesThatAreShortOrJunkGiveAllTwelveDefaults) {
  struct Case {
    const char* name;
    QByteArray bytes;
  } const cases[] = {
      {"empty", ""},
      {"first_line_only", "\"3\",\"19200\",\"A\",\"Mine\"\r\n"},
      {"eleven_items", "\"3\",\"19200\",\"A\",\"Mine\"\r\n\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n"},
      {"three_items", "\"3\",\"19200\",\"A\"\r\n"},
      {"binary_without_separators", QByteArray("\x01\x02\xff\xfe\x7f\x80", 6)},
      {"nul_bytes", QByteArray(64, '\0')},
      {"one_megabyte_line", QByteArray(1 << 20, 'A')},
      {"byte_order_mark_alone", "\xEF\xBB\xBF"},
      {"blank_lines_only", QByteArray("\xEF\xBB\xBF") + QByteArray("\r\n").repeated(20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(writeFile(path(), c.bytes));
    EXPECT_EQ(PanelSettingsFile::read(path()), PanelSettings());
    EXPECT_EQ(readFile(path()), c.bytes);  // reading leaves the file alone
  }
}

#ifdef Q_OS_UNIX
// A full disk is made with the file size limit: POSIX only.
TEST_F(PanelSettingsFileTest, AFailedWriteReportsItAndKeepsThePreviousFile) {
  ASSERT_TRUE(PanelSettingsFile::write(path(), edited()));
  {
    // As on a full disk: the first bytes are stored, then writing fails.
    const FileSizeLimit limit(20);
    EXPECT_FALSE(PanelSettingsFile::write(path(), PanelSettings()));
  }
  // A half-written file would read as the defaults, so getting edited() back shows that the old
  // content is whole.
  EXPECT_EQ(PanelSettingsFile::read(path()), edited());
}
#endif

TEST_F(PanelSettingsFileTest, WritingIntoAMissingFolderFails) {
  const QString nowhere = dir.filePath(QStringLiteral("missing/ProbePanel1.ini"));
  EXPECT_FALSE(PanelSettingsFile::write(nowhere, PanelSettings()));
  EXPECT_FALSE(QFile::exists(nowhere));
}

#ifndef Q_OS_WIN
// Renaming a new file over path() would replace the link itself and leave shared.ini with its old
// content.
TEST_F(PanelSettingsFileTest, WritingThroughALinkReplacesTheFileItPointsAt) {
  const QString real = dir.filePath(QStringLiteral("shared.ini"));
  ASSERT_TRUE(writeFile(real, DefaultFileBytes));
  ASSERT_TRUE(QFile::link(real, path()));
  ASSERT_TRUE(PanelSettingsFile::write(path(), edited()));
  EXPECT_TRUE(QFileInfo(path()).isSymLink());
  EXPECT_EQ(PanelSettingsFile::read(real), edited());
}
#endif

}  // namespace
