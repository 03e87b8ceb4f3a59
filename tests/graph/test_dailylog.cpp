#include "graph/dailylog.h"

#include "graph/heldday.h"
#include "testsupport/daylines.h"
#include "testsupport/fakes.h"
#include "testsupport/files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

#ifdef Q_OS_UNIX
#include "testsupport/filesizelimit.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#endif

namespace {

QDateTime at(int year, int month, int day, int hour, int minute, int second = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// What a report said, and what the day file held when it came.
struct Report {
  LogWrite write;
  QByteArray fileThen;
};

class DailyLogTest : public ::testing::Test {
protected:
  DailyLogTest() {
    QObject::connect(&m_log, &DailyLog::logWritten, &m_log, [this](const LogWrite& write) {
      // The day file as the report finds it; a pipe is not read, that would wait for a writer.
      const bool regular = QFileInfo(write.logFile).isFile();
      m_reports.push_back({write, regular ? readFile(write.logFile) : QByteArray()});
    });
  }

  QString logFolder() const { return m_dir.path() + QDir::separator() + "ProbeLog"; }
  QString startFolder() const { return logFolder() + QDir::separator(); }
  QString dayFile(const char* date) const { return startFolder() + date + ".txt"; }

  QTemporaryDir m_dir;
  FakeClock m_clock{at(2024, 3, 5, 8, 15, 42)};
  DailyLog m_log{ProgramLocation(m_dir.path(), "Probe"), m_clock};
  std::vector<Report> m_reports;
};

// One line per call: the quoted time and the four values, CR LF, nothing else.
TEST_F(DailyLogTest, LinesByteForByte) {
  const struct {
    const char* name;
    QDateTime time;
    std::array<float, 4> temp;
    const char* file;
    QByteArray line;
  } cases[] = {
      {"the example", at(2024, 3, 5, 8, 15, 59), {21.5f, 22.75f, 0, 19.25f}, "240305",
       "\"08:15\",21.5,22.75,0,19.25\r\n"},
      {"probes not in use", at(2024, 3, 5, 0, 0), {0, 0, 0, 0}, "240305", "\"00:00\",0,0,0,0\r\n"},
      {"negative and whole", at(2024, 3, 5, 23, 59, 59), {-4, 100, -12.5f, 21.37f}, "240305",
       "\"23:59\",-4,100,-12.5,21.37\r\n"},
      {"afternoon in 24 hours", at(2031, 12, 9, 13, 7), {1, 2, 3, 4}, "311209",
       "\"13:07\",1,2,3,4\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dayFile(c.file);
    QFile::remove(path);
    m_clock.set(c.time);
    m_log.WriteLog(c.temp);
    EXPECT_EQ(readFile(path), c.line);
  }
}

// The clock is read twice, the date first: across midnight the line goes to
// the previous day's file with the time 00:00.
TEST_F(DailyLogTest, MidnightBetweenDateAndTime) {
  m_clock.set(at(2024, 3, 5, 23, 59, 59));
  int reads = 0;
  m_clock.setOnRead([&] {
    if (++reads == 1) m_clock.set(at(2024, 3, 6, 0, 0, 0));
  });
  m_log.WriteLog({1, 2, 3, 4});
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(readFile(dayFile("240305")), "\"00:00\",1,2,3,4\r\n");
  EXPECT_FALSE(QFileInfo::exists(dayFile("240306")));
}

// Existing lines are never touched: every call appends.
TEST_F(DailyLogTest, AppendsAndNeverRewrites) {
  ASSERT_TRUE(QDir().mkdir(logFolder()));
  const QByteArray existing = logLines(3);
  ASSERT_TRUE(writeFile(dayFile("240305"), existing));
  m_log.WriteLog({1, 2, 3, 4});
  m_clock.advanceSeconds(60);
  m_log.WriteLog({5, 6, 7, 8});
  EXPECT_EQ(readFile(dayFile("240305")),
            existing + "\"08:15\",1,2,3,4\r\n\"08:16\",5,6,7,8\r\n");
}

// The report tells whoever holds the file's rows what the append did: the
// line's bytes, and the file's identity just before and after it.
TEST_F(DailyLogTest, ReportCarriesTheLineAndTheFilesIdentityAroundIt) {
  m_log.WriteLog({1, 2, 3, 4});
  m_log.WriteLog({5, 6, 7, 8});
  ASSERT_EQ(m_reports.size(), 2u);
  const LogWrite& created = m_reports[0].write;
  EXPECT_EQ(created.line, "\"08:15\",1,2,3,4\r\n");
  EXPECT_FALSE(created.before.has_value()) << "no file before the first line";
  ASSERT_TRUE(created.after.has_value());
  EXPECT_EQ(created.after->size, quint64(created.line.size()));

  const LogWrite& second = m_reports[1].write;
  EXPECT_EQ(second.line, "\"08:15\",5,6,7,8\r\n");
  ASSERT_TRUE(second.before.has_value());
  EXPECT_EQ(*second.before, *created.after);
  ASSERT_TRUE(second.after.has_value());
  EXPECT_EQ(second.after->index, second.before->index);
  EXPECT_EQ(second.after->size, quint64(readFile(dayFile("240305")).size()));
}

TEST_F(DailyLogTest, MissingFolderIsCreatedAgain) {
  m_log.WriteLog({1, 2, 3, 4});
  ASSERT_TRUE(QDir(logFolder()).removeRecursively());
  m_log.WriteLog({5, 6, 7, 8});
  EXPECT_EQ(readFile(dayFile("240305")), "\"08:15\",5,6,7,8\r\n");
}

// A line cut by a crash gets its line end before the next line, so the two
// never merge and the reader shows both the lines before and the new one.
TEST_F(DailyLogTest, CutLastLineIsEndedFirst) {
  ASSERT_TRUE(QDir().mkdir(logFolder()));
  const QByteArray existing = logLines(3) + "\"00:03\",3,3.";
  ASSERT_TRUE(writeFile(dayFile("240305"), existing));
  m_log.WriteLog({1, 2, 3, 4});
  EXPECT_EQ(readFile(dayFile("240305")), existing + "\r\n\"08:15\",1,2,3,4\r\n");
  const GrafData rows = HeldDay().GetGraf1(dayFile("240305"), 4);
  ASSERT_EQ(rows.rowCount(), 5);  // three whole lines, the new one, the empty row
  EXPECT_EQ(rows.label(3), QStringLiteral("08:15"));
}

// Every call reports once, after its line is in the file: the start folder
// of the open dialog, the day's file and that the line got in. Across
// midnight the report names the new day's file.
TEST_F(DailyLogTest, ReportsTheFileOfEveryLineOnceItIsWritten) {
  m_clock.set(at(2024, 3, 5, 23, 59, 50));
  m_log.WriteLog({1, 2, 3, 4});
  m_log.WriteLog({5, 6, 7, 8});
  m_clock.set(at(2024, 3, 6, 0, 0, 0));
  m_log.WriteLog({9, 10, 11, 12});

  const struct {
    const char* file;
    QByteArray fileThen;
  } expected[] = {
      {"240305", "\"23:59\",1,2,3,4\r\n"},
      {"240305", "\"23:59\",1,2,3,4\r\n\"23:59\",5,6,7,8\r\n"},
      {"240306", "\"00:00\",9,10,11,12\r\n"},
  };
  ASSERT_EQ(m_reports.size(), std::size(expected));
  for (size_t i = 0; i < m_reports.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m_reports[i].write.startFolder, startFolder());
    EXPECT_EQ(m_reports[i].write.logFile, dayFile(expected[i].file));
    EXPECT_TRUE(m_reports[i].write.lineWritten);
    EXPECT_EQ(m_reports[i].fileThen, expected[i].fileThen);
  }
}

// Where the line cannot be written nothing is said to the operator and
// nothing is thrown; the report names the day's file and that the line is
// lost.
TEST_F(DailyLogTest, LostLineIsReportedWithItsFile) {
  const QByteArray inTheWay = "a file where the folder should be";
  const struct {
    const char* name;
    bool folderForFile;  // else a file for the folder
  } cases[] = {
      {"a folder where the day file should be", true},
      {"a file where the log folder should be", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(logFolder()).removeRecursively();
    QFile::remove(logFolder());
    ASSERT_FALSE(QFileInfo::exists(logFolder()));
    m_reports.clear();
    const bool prepared = c.folderForFile ? QDir().mkpath(dayFile("240305")) : writeFile(logFolder(), inTheWay);
    ASSERT_TRUE(prepared);
    EXPECT_NO_THROW(m_log.WriteLog({1, 2, 3, 4}));
    if (c.folderForFile) {
      EXPECT_TRUE(QFileInfo(dayFile("240305")).isDir());
    } else {
      EXPECT_EQ(readFile(logFolder()), inTheWay);
    }
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].write.startFolder, startFolder());
    EXPECT_EQ(m_reports[0].write.logFile, dayFile("240305"));
    EXPECT_FALSE(m_reports[0].write.lineWritten);
  }
}

#ifdef Q_OS_UNIX
// A write that fails (here: the file-size limit, as a full disk would) leaves
// the file as it was, and is reported as a lost line.
TEST_F(DailyLogTest, FailedWriteLeavesTheFileAndIsReported) {
  ASSERT_TRUE(QDir().mkdir(logFolder()));
  const QByteArray existing = logLines(5);
  ASSERT_TRUE(writeFile(dayFile("240305"), existing));

  {
    const FileSizeLimit limit(rlim_t(existing.size()));
    m_log.WriteLog({1, 2, 3, 4});
  }

  EXPECT_EQ(readFile(dayFile("240305")), existing);
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0].write.logFile, dayFile("240305"));
  EXPECT_FALSE(m_reports[0].write.lineWritten);
}

// Every message Qt prints while it lives.
class QtMessages {
public:
  QtMessages() {
    s_messages.clear();
    m_before = qInstallMessageHandler(&QtMessages::keep);
  }
  ~QtMessages() { qInstallMessageHandler(m_before); }
  QtMessages(const QtMessages&) = delete;
  QtMessages& operator=(const QtMessages&) = delete;
  const QStringList& all() const { return s_messages; }

private:
  static void keep(QtMsgType, const QMessageLogContext&, const QString& message) { s_messages.append(message); }
  static inline QStringList s_messages;
  QtMessageHandler m_before = nullptr;
};

// Lines lost while the log folder cannot be made (a file stands in its
// place), then written once it can: the journal tells the first lost line
// and the first line written again with the count lost, nothing between,
// and nothing for the lines that follow.
TEST_F(DailyLogTest, TheJournalTellsTheFirstLostLineAndTheFirstWrittenAgain) {
  ASSERT_TRUE(writeFile(logFolder(), "not a folder"));
  const QtMessages messages;
  for (int period = 0; period < 3; ++period) {
    m_log.WriteLog({1, 2, 3, 4});
    m_clock.advanceSeconds(60);
  }
  ASSERT_TRUE(QFile::remove(logFolder()));
  for (int period = 0; period < 2; ++period) {
    m_log.WriteLog({1, 2, 3, 4});
    m_clock.advanceSeconds(60);
  }
  EXPECT_EQ(messages.all(),
            (QStringList{
                QStringLiteral("Log line of 08:15 could not be written to %1; lost until a line gets in")
                    .arg(dayFile("240305")),
                QStringLiteral("Log written again to %1; lines lost before it: 3").arg(dayFile("240305"))}));
  ASSERT_EQ(m_reports.size(), 5);
  EXPECT_TRUE(m_reports[3].write.lineWritten);
}

// Reads everything the pipe holds now; how many bytes.
qint64 drain(int reader) {
  qint64 total = 0;
  char buffer[4096];
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) total += got;
  return total;
}

// A day file that is a pipe nobody empties, full: each period's line is
// passed over at once, like a file that cannot be opened, and still
// reported as the day's file. The journal tells the first lost line only.
TEST_F(DailyLogTest, AFullPipeForADayFileIsPassedOverAtOnceAndToldOnce) {
  ASSERT_TRUE(QDir().mkdir(logFolder()));
  const QByteArray pipe = QFile::encodeName(dayFile("240305"));
  ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
  const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int filler = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const QByteArray block(4096, 'x');
  qint64 filled = 0;
  for (ssize_t put; (put = ::write(filler, block.constData(), size_t(block.size()))) > 0;) filled += put;
  ASSERT_EQ(errno, EAGAIN);
  ::close(filler);

  // A write that waited for room would wait for good: after a time-out the
  // watch makes room, so the test fails instead of hanging.
  std::mutex mutex;
  std::condition_variable condition;
  bool periodsDone = false;
  bool timedOut = false;
  qint64 drained = 0;
  std::thread watch([&] {
    std::unique_lock lock(mutex);
    if (!condition.wait_for(lock, std::chrono::seconds(20), [&] { return periodsDone; })) {
      timedOut = true;
      drained = drain(reader);
    }
  });
  {
    const QtMessages messages;
    for (int period = 0; period < 3; ++period) {
      m_log.WriteLog({1, 2, 3, 4});
      m_clock.advanceSeconds(10);
    }
    EXPECT_EQ(messages.all(), QStringList{QStringLiteral("Log line of 08:15 could not be written to %1; "
                                                         "lost until a line gets in")
                                              .arg(dayFile("240305"))});
  }
  {
    const std::lock_guard lock(mutex);
    periodsDone = true;
  }
  condition.notify_one();
  watch.join();

  EXPECT_FALSE(timedOut);
  EXPECT_EQ(drained + drain(reader), filled);  // no byte of a line went in
  ::close(reader);
  ASSERT_EQ(m_reports.size(), 3u);
  for (const Report& report : m_reports) {
    EXPECT_EQ(report.write.logFile, dayFile("240305"));
    EXPECT_FALSE(report.write.lineWritten);
  }
}
#endif

}  // namespace
