// Today's file exchanged with a pipe over and over while the program writes
// and refreshes: no refresh waits on the pipe, and each one that meets it
// says what is wrong with the file.
#include "core/programlocation.h"
#include "fakechart.h"
#include "graph/dailylog.h"
#include "graph/graphview.h"
#include "testsupport/daylines.h"
#include "testsupport/fakes.h"
#include "testsupport/files.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// Exchanges two entries of a folder as one step, in a tight loop, until
// stopped.
class Swapper {
public:
  Swapper(const QByteArray& folder, const char* a, const char* b)
      : m_folderFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), m_a(a), m_b(b) {}
  ~Swapper() {
    stop();
    ::close(m_folderFd);
  }
  void start() {
    m_thread = std::thread([this] {
      while (!m_stop.load()) {
        if (::syscall(SYS_renameat2, m_folderFd, m_a, m_folderFd, m_b, RENAME_EXCHANGE) == 0) m_swaps.fetch_add(1);
      }
    });
  }
  void stop() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
  }
  bool ready() const { return m_folderFd >= 0; }
  long swaps() const { return m_swaps.load(); }

private:
  int m_folderFd;
  const char* m_a;
  const char* m_b;
  std::atomic<bool> m_stop{false};
  std::atomic<long> m_swaps{0};
  std::thread m_thread;
};

// Should a refresh block on the pipe, the test would hang: after a while
// far beyond any refresh this opens the pipe, under either name, for
// writing, which lets a blocked open go on, and notes that it had to.
class PipeWatchdog {
public:
  PipeWatchdog(std::vector<QByteArray> names, std::chrono::seconds patience)
      : m_names(std::move(names)), m_thread([this, patience] { watch(patience); }) {}
  ~PipeWatchdog() { done(); }
  void done() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_done = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }
  bool released() const { return m_released.load(); }

private:
  void watch(std::chrono::seconds patience) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_wake.wait_for(lock, patience, [this] { return m_done; })) return;
    m_released.store(true);
    while (!m_done) {
      for (const QByteArray& name : m_names) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
      }
      m_wake.wait_for(lock, std::chrono::milliseconds(10));
    }
  }

  std::vector<QByteArray> m_names;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_done = false;
  std::atomic<bool> m_released{false};
  std::thread m_thread;
};

TEST(SwapRace, NoRefreshWaitsOnAPipeSwappedInForTodaysFile) {
  QTemporaryDir dir;
  const ProgramLocation location{dir.path(), QStringLiteral("Probe")};
  FakeClock clock;
  DailyLog log{location, clock};
  FakeChart screen;
  FakeChart print;
  FakeDialogs dialogs;
  GraphView view{screen, print, dialogs};
  QObject::connect(&log, &DailyLog::logWritten, &view, &GraphView::followLog);
  QSignalSpy unreadable(&view, &GraphView::fileUnreadable);
  QSignalSpy loaded(&view, &GraphView::printFileLabelChanged);

  log.WriteLog({1, 2, 3, 4});  // makes the folder and today's file
  const QString folder = location.logFolder();
  const QString today = folder + clock.now().toString(QStringLiteral("/yyMMdd")) + QStringLiteral(".txt");
  ASSERT_TRUE(QFile::exists(today));
  const QByteArray pipe = QFile::encodeName(folder + QStringLiteral("/swap"));
  ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
  const QByteArray todayName = QFile::encodeName(QFileInfo(today).fileName());

  Swapper swapper(QFile::encodeName(folder), todayName.constData(), "swap");
  ASSERT_TRUE(swapper.ready());
  PipeWatchdog watchdog({QFile::encodeName(today), pipe}, std::chrono::seconds(60));
  swapper.start();
  // Enough periods that the pipe is met many times, whichever way the swaps fall.
  constexpr int Periods = 400;
  constexpr int MostPeriods = 200000;
  int periods = 0;
  while (periods < MostPeriods && !watchdog.released() &&
         (periods < Periods || unreadable.size() < 10 || loaded.size() < 10)) {
    log.WriteLog({21.5f, float(periods), 0, -1});
    ++periods;
  }
  swapper.stop();
  watchdog.done();

  std::printf("[ figure ] %d periods, %ld swaps: %lld refreshes met the pipe, %lld read the file\n", periods,
              swapper.swaps(), static_cast<long long>(unreadable.size()), static_cast<long long>(loaded.size()));
  EXPECT_FALSE(watchdog.released()) << "a refresh waited on the pipe until it was opened for writing";
  EXPECT_GE(unreadable.size(), 10);
  EXPECT_GE(loaded.size(), 10);
  for (const QList<QVariant>& told : unreadable) {
    EXPECT_EQ(told[0].toString(), today);
    EXPECT_EQ(told[1].toString(), QStringLiteral("a pipe, not a regular file"));
  }
}

}  // namespace
