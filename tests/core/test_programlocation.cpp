#include "core/programlocation.h"
#include "durable/filenametext.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A file name's bytes as text: UTF-8 where they are that; otherwise each
// byte above 127 is kept, so the bytes come back whole and the name shows
// in Latin-1, keeping its letters and its identity.
TEST(FileNameTextTest, NamesKeepTheirBytesAndShowTheirLetters) {
  const struct {
    const char* name;
    QByteArray bytes;
    QString shown;
    bool kept;
  } cases[] = {{"plain", "Probe", QStringLiteral("Probe"), false},
               {"UTF-8", "Pr\xc3\xbc" "fer", QStringLiteral("Pr\u00fc" "fer"), false},
               {"beyond U+FFFF", "K\xf0\x9f\x8c\xa1", QStringLiteral("K\U0001f321"), false},
               {"Latin-1", "Pr\xfc" "fer", QStringLiteral("Pr\u00fc" "fer"), true},
               {"Latin-1 next to a UTF-8 sequence", "\xc3\xbc\xfc", QStringLiteral("\u00c3\u00bc\u00fc"), true},
               {"a cut UTF-8 sequence", "Pr\xc3", QStringLiteral("Pr\u00c3"), true},
               {"every byte above 127", QByteArray("\x80\xff\xa0"), QStringLiteral("\u0080\u00ff\u00a0"), true},
               {"a byte-order mark kept", "\xef\xbb\xbfP", QStringLiteral("\ufeffP"), false},
               {"empty", "", QString(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = FileNameText::fromBytes(c.bytes);
    EXPECT_EQ(FileNameText::toBytes(text), c.bytes);
    EXPECT_EQ(FileNameText::forDisplay(text), c.shown);
    EXPECT_EQ(FileNameText::holdsKeptBytes(text), c.kept);
    // In a path with other letters, the kept bytes stay the name's.
    const QString path = QStringLiteral("/K\u00fchl/") + text + QStringLiteral("Log");
    EXPECT_EQ(FileNameText::toBytes(path), "/K\xc3\xbchl/" + c.bytes + "Log");
  }
  // Two names that differ in their bytes differ as text.
  EXPECT_NE(FileNameText::fromBytes("Pr\xfc" "fer"), FileNameText::fromBytes("Pr\xc3\xbc" "fer"));
}

// ProgramName is the executable's name without its extension; every file
// is named from the folder and that name.
TEST(ProgramLocationTest, FilesAreNamedFromTheFolderAndTheNameWithoutExtension) {
  const struct {
    const char* fileName;
    const char* name;
  } cases[] = {{"Probe", "Probe"}, {"kelvoras.exe", "kelvoras"}, {"cold.room.exe", "cold.room"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName);
    const ProgramLocation location = ProgramLocation::ofExecutable("/proc/self/fd/7", c.fileName);
    const QString base = QStringLiteral("/proc/self/fd/7") + QDir::separator() + c.name;
    EXPECT_EQ(location.folder(), "/proc/self/fd/7");
    EXPECT_EQ(location.name(), c.name);
    EXPECT_EQ(location.iniPath(), base + ".ini");
    EXPECT_EQ(location.panelIniPath(), base + "Panel1.ini");
    EXPECT_EQ(location.logFolder(), base + "Log");
    EXPECT_EQ(location.printFolder(), base + "Print");
  }
}

// A name Qt cannot spell: the two folders are reached through handles, the
// settings files keep the name's bytes, and the caption shows its letters.
TEST(ProgramLocationTest, FoldersPlacedElsewhereLeaveTheSettingsFilesBesideTheProgram) {
  const QString name = FileNameText::fromBytes("Pr\xfc" "fer");
  const ProgramLocation location =
      ProgramLocation::ofExecutable("/opt/cold", name).withFolders("/proc/self/fd/8", "/proc/self/fd/9");
  EXPECT_EQ(location.logFolder(), "/proc/self/fd/8");
  EXPECT_EQ(location.printFolder(), "/proc/self/fd/9");
  EXPECT_EQ(FileNameText::toBytes(location.iniPath()), QByteArray("/opt/cold") + QDir::separator().toLatin1() + "Pr\xfc" "fer.ini");
  EXPECT_EQ(location.displayName(), QStringLiteral("Pr\u00fc" "fer"));
}

}  // namespace
