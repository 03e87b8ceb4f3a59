#include "core/programlocation.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A file name's bytes as text: UTF-8 where they are that, else Latin-1, so
// that a name made on an 8-bit system keeps its letters and its identity.
TEST(ProgramLocationTest, FileNamesReadAsUtf8ElseLatin1) {
  const struct {
    const char* name;
    QByteArray bytes;
    QString text;
  } cases[] = {{"plain", "Probe", QStringLiteral("Probe")},
               {"UTF-8", "Pr\xc3\xbc" "fer", QStringLiteral("Pr\u00fc" "fer")},
               {"Latin-1", "Pr\xfc" "fer", QStringLiteral("Pr\u00fc" "fer")},
               {"Latin-1 next to a UTF-8 sequence", "\xc3\xbc\xfc", QStringLiteral("\u00c3\u00bc\u00fc")},
               {"a cut UTF-8 sequence", "Pr\xc3", QStringLiteral("Pr\u00c3")},
               {"a byte-order mark kept", "\xef\xbb\xbfP", QStringLiteral("\ufeffP")},
               {"empty", "", QString()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProgramLocation::fileNameText(c.bytes), c.text);
  }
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

}  // namespace
