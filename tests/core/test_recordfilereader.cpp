/*
 * Reads items from files through RecordFileReader and checks what the targets hold after a success
 * and after a failure. A read continues where the previous one stopped, across line ends.
 */
#include "core/recordfilereader.h"
#include "recordfilefixture.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST_F(RecordFileTest, AReaderNeverOpenedReadsNothing) {
  RecordFileReader file;
  qint16 target = 7;
  EXPECT_FALSE(file.ReadRecordItems({&target}));
  file.close();
  EXPECT_EQ(target, 7);
  EXPECT_TRUE(entries().isEmpty());
}

TEST_F(RecordFileTest, ReadsAcrossLinesAndKeepsTargetsBeforeAFailure) {
  put(path("f.ini"), "1\r\n\"two\r\nlines\",3\r\n4");
  RecordFileReader file;
  ASSERT_TRUE(file.open(path("f.ini")));
  qint16 one = 0, three = 0, four = 0, five = 55;
  QString two;
  EXPECT_TRUE(file.ReadRecordItems({&one, &two, &three}));
  // Only the item 4 is left, so the first target is filled and the second keeps its 55 although
  // the read fails.
  EXPECT_FALSE(file.ReadRecordItems({&four, &five}));
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, "two\r\nlines");
  EXPECT_EQ(three, 3);
  EXPECT_EQ(four, 4);
  EXPECT_EQ(five, 55);
}

#ifdef Q_OS_UNIX
// Devices and pipes need POSIX.
TEST_F(RecordFileTest, ReadingFailsWithoutARegularFileAndCreatesNothing) {
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
  RecordFileReader file;
  EXPECT_FALSE(file.open(path("missing.ini")));
  EXPECT_FALSE(file.open(path("folder")));
  // This device delivers bytes without end, so it has to be refused on opening.
  EXPECT_FALSE(file.open("/dev/zero"));
  EXPECT_EQ(entries(), QStringList{"folder"});
}
#endif

}  // namespace
