#include "core/recordfileappender.h"
#include "durable/tailcases.h"
#include "recordfilefixture.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "testsupport/filesizelimit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

TEST_F(RecordFileTest, AnAppenderNeverOpenedWritesNothing) {
  RecordFileAppender file;
  EXPECT_FALSE(file.WriteRecordLine({qint16(1)}));
  file.close();
  EXPECT_TRUE(entries().isEmpty());
}

TEST_F(RecordFileTest, AppendingCreatesTheFileAndNeverRewritesWhatIsThere) {
  RecordFileAppender file;
  ASSERT_TRUE(file.open(path("log.txt")));
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("09:07"), 21.5f}));
  file.close();
  const QByteArray first = contents(path("log.txt"));
  EXPECT_EQ(first, "\"09:07\",21.5\r\n");

  ASSERT_TRUE(file.open(path("log.txt")));
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("09:12"), -3.0f}));
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("09:17"), 0.25f}));
  file.close();
  EXPECT_EQ(contents(path("log.txt")), first + "\"09:12\",-3\r\n\"09:17\",0.25\r\n");
}

class AppendTailTest : public RecordFileTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(AppendTailTest, ALastLineCutShortGetsItsLineEndFirst) {
  put(path("log.txt"), GetParam().before);
  RecordFileAppender file;
  ASSERT_TRUE(file.open(path("log.txt")));
  EXPECT_TRUE(file.WriteRecordLine({qint16(1)}));
  file.close();
  EXPECT_EQ(contents(path("log.txt")), QByteArray(GetParam().after) + "1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Tails, AppendTailTest, ::testing::ValuesIn(tailCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef Q_OS_UNIX
// Cases that need POSIX: devices, pipes, file size limits.

TEST_F(RecordFileTest, AShortAppendIsCutBackAndTheNextOneIsWhole) {
  const QByteArray old = "\"09:07\",1\r\n\"09:12\",2";  // its last line was cut by a crash
  put(path("log.txt"), old);
  RecordFileAppender file;
  ASSERT_TRUE(file.open(path("log.txt")));
  {
    const FileSizeLimit limit(old.size() + 10);
    EXPECT_FALSE(file.WriteRecordLine({QStringLiteral("09:17"), 21.5f, 22.5f, 23.5f, 24.5f}));
  }
  EXPECT_EQ(contents(path("log.txt")), old);
  EXPECT_TRUE(file.WriteRecordLine({QStringLiteral("09:22"), 3.0f}));
  file.close();
  EXPECT_EQ(contents(path("log.txt")), old + "\r\n\"09:22\",3\r\n");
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
    RecordFileAppender file;
    EXPECT_FALSE(file.open(path(name)));
    EXPECT_FALSE(file.WriteRecordLine({QStringLiteral("09:07"), 1.0f}));
  }
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing went into the pipe
  ::close(reader);
  EXPECT_EQ(QFileInfo(path("device.txt")).symLinkTarget(), "/dev/full");
  EXPECT_EQ(entries(), (QStringList{"device.txt", "folder.txt", "pipe.txt"}));
}
#endif

}  // namespace
