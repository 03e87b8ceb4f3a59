#include "graph/graphview.h"

#include "core/programlocation.h"
#include "core/timer.h"
#include "durable/nativepath.h"
#include "fakechart.h"
#include "graph/cautodata4p.h"
#include "graph/dailylog.h"
#include "testsupport/daylines.h"
#include "testsupport/fakes.h"
#include "testsupport/files.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The time text of data row r of a file made by logLines: line r + 1.
QString rowLabel(int r) { return QString::fromLatin1(minuteText(r)); }

std::vector<QString> rowLabels(int first, int count) {
  std::vector<QString> out;
  for (int r = first; r < first + count; ++r) out.push_back(rowLabel(r));
  return out;
}

class GraphViewTest : public ::testing::Test {
protected:
  // A log file whose matrix has the given number of rows: a line fewer,
  // and the empty row.
  QString logFile(int rows, const QString& name = QStringLiteral("240305.txt")) {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(writeFile(path, logLines(rows - 1)));
    return path;
  }

  void liveRefresh(const QString& path) {
    m_view.setLabelGrafSet3(path);
    m_view.C_GrafUpisTrenutni();
  }

  QTemporaryDir m_dir;
  FakeChart m_screen;
  FakeChart m_print;
  FakeDialogs m_dialogs;
  GraphView m_view{m_screen, m_print, m_dialogs};
};

// A load fills both charts from two reads of the file and names it in the
// print view.
TEST_F(GraphViewTest, LiveRefreshLoadsBothCharts) {
  QSignalSpy printLabel(&m_view, &GraphView::printFileLabelChanged);
  QSignalSpy fileLabels(&m_view, &GraphView::fileLabelsChanged);
  const QString path = logFile(6);
  m_view.setLabel1(m_dir.path());
  liveRefresh(path);
  ASSERT_EQ(fileLabels.size(), 2);
  EXPECT_EQ(fileLabels[1][0].toString(), m_dir.path());
  EXPECT_EQ(fileLabels[1][1].toString(), path);
  EXPECT_EQ(m_screen.rowCount(), 6);
  EXPECT_EQ(m_print.rowCount(), 6);
  EXPECT_EQ(m_view.GrafRows(), 6);
  EXPECT_EQ(m_screen.data(), m_print.data());
  EXPECT_EQ(m_screen.labels()[4], rowLabel(4));
  ASSERT_EQ(printLabel.size(), 1);
  EXPECT_EQ(printLabel[0][0].toString(), " File:" + path);
}

// A live refresh of a file that cannot be read says what is wrong with it
// and goes on. The charts keep the rows of the file they show (its next
// read may succeed); another file's refresh, as at a new day, shows nothing
// rather than the rows of the file before under the new name.
TEST_F(GraphViewTest, LiveRefreshOfAnUnreadableFileIsReportedAndShowsNoOtherFilesRows) {
  const struct {
    const char* name;
    bool sameFile;
    const char* problem;
  } cases[] = {{"another file, missing", false, "no such file"},
               {"the file shown, now a folder", true, "a folder, not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString shown = logFile(5, QString::fromLatin1(c.name) + ".txt");
    liveRefresh(shown);
    const GrafData rows = m_screen.data();
    const int screenSets = m_screen.dataSets;
    QSignalSpy printLabel(&m_view, &GraphView::printFileLabelChanged);
    QSignalSpy unreadable(&m_view, &GraphView::fileUnreadable);
    QString failing = m_dir.filePath("missing.txt");
    if (c.sameFile) {
      ASSERT_TRUE(QFile::remove(shown));
      ASSERT_TRUE(QDir().mkdir(shown));
      failing = shown;
    }
    EXPECT_NO_THROW(liveRefresh(failing));
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(unreadable[0][0].toString(), failing);
    EXPECT_EQ(unreadable[0][1].toString(), QString::fromLatin1(c.problem));
    EXPECT_EQ(m_view.LabelGrafSet3(), failing);
    if (c.sameFile) {
      EXPECT_EQ(m_screen.dataSets, screenSets);
      EXPECT_EQ(m_screen.data(), rows);
      EXPECT_EQ(m_view.GrafRows(), 5);
      EXPECT_EQ(printLabel.size(), 0);
    } else {
      EXPECT_EQ(m_screen.data(), GrafData());
      EXPECT_EQ(m_print.data(), GrafData());
      EXPECT_EQ(m_view.GrafRows(), 0);
      ASSERT_EQ(printLabel.size(), 1);
      EXPECT_EQ(printLabel[0][0].toString(), " File:" + failing);
    }
  }
}

// The event loop's timer for its next free moment: a one-shot that is no
// longer active when it fires, as an event-loop timer is.
class FreeMomentTimer : public Timer {
public:
  void start() override { m_active = true; }
  void stop() override { m_active = false; }
  bool isActive() const override { return m_active; }
  void loopIsFree() {
    if (!m_active) return;
    m_active = false;
    emit timeout();
  }

private:
  bool m_active = false;
};

// Live refreshes asked while the event loop is busy coalesce into one that
// runs when it is free, and reads the file as it stands then.
TEST_F(GraphViewTest, LiveRefreshesCoalesceUntilTheLoopIsFree) {
  FreeMomentTimer timer;
  m_view.setRefreshTimer(timer);
  const QString path = logFile(3);
  liveRefresh(path);
  EXPECT_EQ(m_screen.dataSets, 1);  // the first runs at once
  EXPECT_TRUE(timer.isActive());

  const struct {
    const char* name;
    int asked;      // refreshes asked before the loop is free
    int lines;      // the file's lines by then
    int loads;      // loads of the screen chart when the loop is free
  } cases[] = {{"a flood of answers", 10, 8, 2}, {"one answer", 1, 9, 3}, {"none", 0, 9, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.asked; ++i) {
      ASSERT_TRUE(writeFile(path, logLines(c.lines)));
      m_view.C_GrafUpisTrenutni();
    }
    EXPECT_EQ(m_screen.dataSets, c.loads - (c.asked > 0 ? 1 : 0));  // nothing ran yet
    timer.loopIsFree();
    EXPECT_EQ(m_screen.dataSets, c.loads);
    EXPECT_EQ(m_print.dataSets, c.loads);
    EXPECT_EQ(m_view.GrafRows(), c.lines + 1);
    EXPECT_EQ(timer.isActive(), c.asked > 0);  // a refresh that ran waits for the next free moment
  }

  // Once a free moment passed with nothing asked, the next refresh runs at once.
  timer.loopIsFree();
  ASSERT_FALSE(timer.isActive());
  ASSERT_TRUE(writeFile(path, logLines(12)));
  m_view.C_GrafUpisTrenutni();
  EXPECT_EQ(m_screen.dataSets, 4);
  EXPECT_EQ(m_view.GrafRows(), 13);
}

TEST_F(GraphViewTest, OpenDialogCancelChangesNothing) {
  m_view.setLabel1(m_dir.path() + "/ProbeLog/");
  liveRefresh(logFile(4));
  QSignalSpy printLabel(&m_view, &GraphView::printFileLabelChanged);
  m_dialogs.fileToOpen.clear();
  m_view.C_GrafUpias();
  ASSERT_EQ(m_dialogs.openRequests.size(), 1);
  EXPECT_EQ(m_dialogs.openRequests[0], "Open|" + m_dir.path() + "/ProbeLog/|txt Files (*.txt)|*.txt");
  EXPECT_EQ(m_view.LabelGrafSet3(), m_dir.filePath("240305.txt"));
  EXPECT_EQ(m_screen.dataSets, 1);
  EXPECT_EQ(m_print.dataSets, 1);
  EXPECT_EQ(printLabel.size(), 0);
}

// Before the first log line the dialog starts in the platform's default
// folder: the start folder is empty.
TEST_F(GraphViewTest, OpenDialogBeforeAnyLogLineHasNoStartFolder) {
  m_view.C_GrafUpias();
  ASSERT_EQ(m_dialogs.openRequests.size(), 1);
  EXPECT_EQ(m_dialogs.openRequests[0], "Open||txt Files (*.txt)|*.txt");
}

TEST_F(GraphViewTest, SavedFileIsReplacedByTheNextLiveRefresh) {
  const QString today = logFile(5, "240305.txt");
  const QString saved = logFile(9, "240301.txt");
  liveRefresh(today);
  QSignalSpy printLabel(&m_view, &GraphView::printFileLabelChanged);

  m_dialogs.fileToOpen = saved;
  m_view.C_GrafUpias();
  EXPECT_EQ(m_view.LabelGrafSet3(), saved);
  EXPECT_EQ(m_screen.rowCount(), 9);
  EXPECT_EQ(m_print.rowCount(), 9);
  EXPECT_EQ(m_view.GrafRows(), 9);

  liveRefresh(today);
  EXPECT_EQ(m_screen.rowCount(), 5);
  EXPECT_EQ(m_print.rowCount(), 5);
  ASSERT_EQ(printLabel.size(), 2);
  EXPECT_EQ(printLabel[0][0].toString(), " File:" + saved);
  EXPECT_EQ(printLabel[1][0].toString(), " File:" + today);
}

// A file of one line shows that line; a file without a row shows nothing,
// never the previous file's rows under its name: a saved file, or a new
// day's file at its first refresh.
TEST_F(GraphViewTest, AFileShowsItsOwnRowsFromItsFirstLine) {
  const struct {
    const char* name;
    QByteArray bytes;
    int rows;
  } cases[] = {{"one line", logLine(0), 2}, {"no line yet", "", 0}, {"column names only", "Time,V01,V02,V03,V04\r\n", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool saved : {true, false}) {
      SCOPED_TRACE(saved ? "saved file" : "a new day's file");
      liveRefresh(logFile(7));
      QSignalSpy printLabel(&m_view, &GraphView::printFileLabelChanged);
      const QString other = m_dir.filePath("240306.txt");
      ASSERT_TRUE(writeFile(other, c.bytes));
      if (saved) {
        m_dialogs.fileToOpen = other;
        m_view.C_GrafUpias();
      } else {
        liveRefresh(other);
      }
      EXPECT_EQ(m_screen.rowCount(), c.rows);
      EXPECT_EQ(m_print.rowCount(), c.rows);
      EXPECT_EQ(m_view.GrafRows(), c.rows);
      if (c.rows > 0) {
        EXPECT_EQ(m_screen.labels()[0], rowLabel(0));
      }
      EXPECT_EQ(m_view.LabelGrafSet3(), other);
      ASSERT_EQ(printLabel.size(), 1);
      EXPECT_EQ(printLabel[0][0].toString(), " File:" + other);
    }
  }
}

// Charts whose points do not fit in the memory left are told as a file too
// big for it, and sampling goes on: the charts keep the rows of the file they
// showed, and a new day's file shows none rather than the day before's.
TEST_F(GraphViewTest, ChartsThatRunOutOfMemoryAreToldAsAFileTooBig) {
  enum class Load { Saved, RefreshSameFile, RefreshNewFile };
  const struct {
    const char* name;
    Load load;
    int rowsAfter;  // on the screen chart
  } cases[] = {{"a saved file opened", Load::Saved, 5},
               {"the file shown refreshed", Load::RefreshSameFile, 5},
               {"a new day's file refreshed", Load::RefreshNewFile, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString shown = logFile(5, QString::fromLatin1(c.name) + ".txt");
    liveRefresh(shown);
    const QString other = logFile(7, QString::fromLatin1(c.name) + " other.txt");
    QSignalSpy unreadable(&m_view, &GraphView::fileUnreadable);
    m_screen.outOfMemoryOnce = true;
    QString loaded = other;
    if (c.load == Load::Saved) {
      m_dialogs.fileToOpen = other;
      EXPECT_NO_THROW(m_view.C_GrafUpias());
    } else {
      if (c.load == Load::RefreshSameFile) loaded = shown;
      EXPECT_NO_THROW(liveRefresh(loaded));
    }
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(unreadable[0][0].toString(), loaded);
    EXPECT_EQ(unreadable[0][1].toString(), QStringLiteral("too big for the memory left"));
    EXPECT_EQ(m_view.LabelGrafSet3(), loaded);
    EXPECT_EQ(m_screen.rowCount(), c.rowsAfter);
  }
}

// A chosen file that cannot be read leaves the charts, the print view and the
// path shown as they were, and the operator is told.
TEST_F(GraphViewTest, UnreadableSavedFileChangesNothingAndIsReported) {
  const QString today = logFile(5);
  liveRefresh(today);
  QSignalSpy printLabel(&m_view, &GraphView::printFileLabelChanged);
  QSignalSpy unreadable(&m_view, &GraphView::fileUnreadable);
  const QString folder = m_dir.filePath("folder.txt");
  ASSERT_TRUE(QDir().mkdir(folder));
  const struct {
    QString chosen;
    const char* problem;
  } cases[] = {{m_dir.filePath("missing.txt"), "no such file"}, {folder, "a folder, not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    m_dialogs.fileToOpen = c.chosen;
    m_view.C_GrafUpias();
    ASSERT_FALSE(unreadable.isEmpty());
    const QList<QVariant> told = unreadable.takeFirst();
    EXPECT_EQ(told[0].toString(), c.chosen);
    EXPECT_EQ(told[1].toString(), QString::fromLatin1(c.problem));
    EXPECT_EQ(m_view.LabelGrafSet3(), today);
    EXPECT_EQ(m_screen.dataSets, 1);
    EXPECT_EQ(m_print.dataSets, 1);
    EXPECT_EQ(printLabel.size(), 0);
  }
  // The scroll window still cuts today's rows.
  m_view.HScroll1_Change(1);
  EXPECT_EQ(m_screen.labels().front(), rowLabel(1));
  EXPECT_EQ(m_screen.rowCount(), 3);
}

// A window scrolled across an outage is told the day's usual spacing, so
// that it breaks there as the whole day's chart does; its own three rows
// would make the outage their usual step.
TEST_F(GraphViewTest, AWindowAcrossAnOutageIsJudgedByTheDaysSpacing) {
  const QString path = m_dir.filePath("240305.txt");
  ASSERT_TRUE(writeFile(path, logLines(20) + logLines(20, 360)));  // 00:19, then 06:00
  liveRefresh(path);
  m_view.setVScroll1(3);
  m_view.HScroll1_Change(18);
  EXPECT_EQ(m_screen.labels(), (std::vector<QString>{"00:18", "00:19", "06:00"}));
  EXPECT_DOUBLE_EQ(m_screen.usualSpacing, 1.0);
}

// The scroll window: with R matrix rows (R - 1 data rows and the empty row)
// and window size V, positions 0..R-V-1 show rows H..H+V-1; any other
// position leaves the chart as it was.
struct ScrollCase {
  const char* name;
  int rows;     // matrix rows R, 0 for no load
  int window;   // V
  int position; // the value HScroll1 reports
  int maximum;  // HScroll1's maximum afterwards
  int value;    // HScroll1's value afterwards
  bool shows;   // whether the chart shows rows value..value+V-1
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ScrollWindowTest : public GraphViewTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollWindowTest, ShowsTheWindowOrNothing) {
  const ScrollCase& c = GetParam();
  if (c.rows > 0) liveRefresh(logFile(c.rows));
  const GrafData loaded = m_screen.data();
  const int printSets = m_print.dataSets;
  const int screenSets = m_screen.dataSets;
  m_view.setVScroll1(c.window);
  QSignalSpy range(&m_view, &GraphView::scrollRangeChanged);

  m_view.HScroll1_Change(c.position);

  ASSERT_EQ(range.size(), 1);
  EXPECT_EQ(range[0][0].toInt(), 0);
  EXPECT_EQ(range[0][1].toInt(), c.maximum);
  EXPECT_EQ(range[0][2].toInt(), c.value);
  EXPECT_EQ(m_view.hScrollValue(), c.value);
  if (c.shows) {
    EXPECT_EQ(m_screen.labels(), rowLabels(c.value, c.window));
    EXPECT_EQ(m_screen.rowCount(), c.window);
    EXPECT_EQ(m_screen.data().value(0, 1), float(c.value));
  } else {
    EXPECT_EQ(m_screen.dataSets, screenSets);
    EXPECT_EQ(m_screen.data(), loaded);
  }
  EXPECT_EQ(m_print.dataSets, printSets);
  EXPECT_EQ(m_view.GrafRows(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ScrollWindowTest,
    ::testing::Values(ScrollCase{"first", 10, 3, 0, 7, 0, true},
                      ScrollCase{"middle", 10, 3, 4, 7, 4, true},
                      ScrollCase{"lastDataRows", 10, 3, 6, 7, 6, true},
                      ScrollCase{"highestChangesNothing", 10, 3, 7, 7, 7, false},
                      ScrollCase{"pastTheMaximumIsHeldThere", 10, 3, 120, 7, 7, false},
                      ScrollCase{"oneRowWindowLastDataRow", 10, 1, 8, 9, 8, true},
                      ScrollCase{"oneRowWindowEmptyRow", 10, 1, 9, 9, 9, false},
                      ScrollCase{"wholeFileInOneWindow", 4, 3, 0, 1, 0, true},
                      ScrollCase{"widestWindow", 40, 30, 9, 10, 9, true},
                      ScrollCase{"pastThe16BitLimit", 40000, 5, 39990, 39995, 39990, true}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

// HScroll1 never stays locked at 0-0: whatever held its range there (a move
// before any load, a file no longer than the window, a window as big as the
// file), the next load or a smaller window opens it again, and it scrolls.
struct UnlockCase {
  const char* name;
  int firstRows;  // rows of the load before the move; 0 for none
  int window;     // VScroll1 during the move
  int laterRows;  // rows of the load after the move; 0 for none
  int laterWindow;
  int maximum;    // HScroll1's maximum after the later load or window
};

void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class ScrollUnlockTest : public GraphViewTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ScrollUnlockTest, TheRangeOpensAgainAndTheBarScrolls) {
  const UnlockCase& c = GetParam();
  if (c.firstRows > 0) liveRefresh(logFile(c.firstRows, "first.txt"));
  m_view.setVScroll1(c.window);
  m_view.HScroll1_Change(1);
  ASSERT_EQ(m_view.hScrollMaximum(), 0) << "the move leaves the bar at 0-0";

  QSignalSpy range(&m_view, &GraphView::scrollRangeChanged);
  if (c.laterRows > 0) liveRefresh(logFile(c.laterRows, "later.txt"));
  m_view.setVScroll1(c.laterWindow);
  EXPECT_EQ(m_view.hScrollMaximum(), c.maximum);
  ASSERT_FALSE(range.isEmpty()) << "the bar is told its new range";
  EXPECT_EQ(range.last()[1].toInt(), c.maximum);
  EXPECT_EQ(range.last()[2].toInt(), 0);

  m_view.HScroll1_Change(2);
  EXPECT_EQ(m_view.hScrollValue(), 2);
  EXPECT_EQ(m_screen.labels(), rowLabels(2, c.laterWindow));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ScrollUnlockTest,
    ::testing::Values(UnlockCase{"moveBeforeAnyLoad", 0, 3, 10, 3, 7},
                      UnlockCase{"shortFileThenLongFile", 3, 3, 40, 3, 37},
                      UnlockCase{"bigWindowThenLongFile", 2, 30, 50, 30, 20},
                      UnlockCase{"bigWindowThenSmallWindow", 12, 30, 0, 4, 8}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

// A change of VScroll1 alone changes nothing; it counts at the next scroll.
TEST_F(GraphViewTest, WindowSizeCountsAtTheNextScroll) {
  liveRefresh(logFile(20));
  m_view.HScroll1_Change(2);
  ASSERT_EQ(m_screen.labels(), rowLabels(2, 3));
  const int sets = m_screen.dataSets;
  m_view.setVScroll1(5);
  EXPECT_EQ(m_screen.dataSets, sets);
  m_view.HScroll1_Change(2);
  EXPECT_EQ(m_screen.labels(), rowLabels(2, 5));
}

TEST_F(GraphViewTest, WindowSizeStaysWithinItsRange) {
  const struct {
    int set, held;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {30, 30}, {31, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    m_view.setVScroll1(c.set);
    EXPECT_EQ(m_view.vScrollValue(), c.held);
  }
}

// A load after scrolling shows the whole file again; HScroll1 keeps its place.
TEST_F(GraphViewTest, LoadAfterScrollingShowsTheWholeFile) {
  const QString path = logFile(12);
  liveRefresh(path);
  m_view.HScroll1_Change(5);
  ASSERT_EQ(m_screen.rowCount(), 3);
  liveRefresh(path);
  EXPECT_EQ(m_screen.rowCount(), 12);
  EXPECT_EQ(m_view.hScrollValue(), 5);
}

#ifdef Q_OS_UNIX
// The file's times are set back with POSIX calls.
// What changes the day file between two live refreshes.
enum class Change {
  OwnLine,      // the daily log appends the period's line
  OtherWriter,  // another program appends a line
  CutBack,      // another program cuts the last line off
  CutMidLine,   // another program cuts the last line short, leaving no line end
  Replaced,     // another program puts a new file in its place
  Rewritten,    // another program rewrites a line in place: the same size
  TimeSetBack,  // the same, and sets the time of last change back as it was
  Nothing,
};

// The live refresh after each change gives the screen chart, the print
// view's chart and the web image exactly the rows of two fresh reads of the
// file: the screen and the page what GetGraf1 reads, the web image what
// parse makes of the bytes.
class LiveRefreshRows : public GraphViewTest {
protected:
  LiveRefreshRows() {
    QDir().mkpath(m_location.logFolder());
    QObject::connect(&m_log, &DailyLog::logWritten, &m_view, &GraphView::followLog);
  }

  // The clock's day: each case of a table starts on a day of its own.
  QString dayFile() const { return m_location.logFolder() + m_clock.now().toString("/yyMMdd") + ".txt"; }

  void apply(Change change) {
    switch (change) {
      case Change::OwnLine:
        m_log.WriteLog({21.5f, -3.25f, 0.0f, std::numeric_limits<float>::quiet_NaN()});
        return;
      case Change::OtherWriter:
        append(logLine(500));
        break;
      case Change::CutBack:
        ASSERT_TRUE(QFile::resize(dayFile(), QFileInfo(dayFile()).size() - logLine(0).size()));
        break;
      case Change::CutMidLine:
        ASSERT_TRUE(QFile::resize(dayFile(), QFileInfo(dayFile()).size() - 4));
        break;
      case Change::Replaced: {
        const QString other = m_location.logFolder() + "/new.txt";
        ASSERT_TRUE(writeFile(other, logLines(7, 300)));
        ASSERT_TRUE(QFile::remove(dayFile()));
        ASSERT_TRUE(QFile::rename(other, dayFile()));
        break;
      }
      case Change::Rewritten:
      case Change::TimeSetBack:
        rewriteInPlace(change == Change::TimeSetBack);
        break;
      case Change::Nothing:
        break;
    }
    liveRefresh(dayFile());
  }

  // Row 3's line made no record line, byte for byte in place.
  void rewriteInPlace(bool setTimeBack) {
    const QByteArray native = QFile::encodeName(dayFile());
    struct stat before {};
    ASSERT_EQ(::stat(native.constData(), &before), 0);
    waitForTheClockPast(before.st_ctim);
    QByteArray bytes = readFile(dayFile());
    const qsizetype at = bytes.indexOf(logLine(3));
    ASSERT_GE(at, 0);
    bytes[at + logLine(3).indexOf(',')] = ';';
    {
      QFile file(dayFile());
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_EQ(file.write(bytes), bytes.size());
    }
    if (setTimeBack) {
      const timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    }
  }

  // A change made within the file system's clock step of the last one keeps
  // its change time: this waits until the clock has moved past `time`.
  void waitForTheClockPast(const timespec& time) {
    const QByteArray scratch = QFile::encodeName(m_dir.filePath(QStringLiteral("clock")));
    for (int i = 0; i < 2000; ++i) {
      const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      struct stat now {};
      const bool stamped = ::futimens(fd, nullptr) == 0 && ::fstat(fd, &now) == 0;
      ::close(fd);
      ASSERT_TRUE(stamped);
      if (now.st_ctim.tv_sec > time.tv_sec || (now.st_ctim.tv_sec == time.tv_sec && now.st_ctim.tv_nsec > time.tv_nsec))
        return;
      QThread::usleep(500);
    }
    FAIL() << "the file system's clock did not move";
  }

  void append(const QByteArray& bytes) {
    QFile file(dayFile());
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

  void expectTwoFreshReads() {
    const GrafData first = HeldDay().GetGraf1(dayFile(), 4);
    EXPECT_EQ(m_screen.data(), first) << "screen";
    EXPECT_EQ(m_print.data(), HeldDay().GetGraf1(dayFile(), 4)) << "page";
    const std::optional<FileIdentity> version = identityOf(nativePath(dayFile()));
    ASSERT_TRUE(version.has_value());
    const std::optional<GrafData> web = m_view.shownRows().rowsOf(*version, 4);
    ASSERT_TRUE(web.has_value()) << "the rows shown are held for the web image";
    EXPECT_EQ(*web, CAutoData4P::parse(readFile(dayFile()), 4)) << "web image";
  }

  ProgramLocation m_location{m_dir.path(), QStringLiteral("Probe")};
  FakeClock m_clock;
  DailyLog m_log{m_location, m_clock};
};

TEST_F(LiveRefreshRows, EqualTwoFreshReadsAfterEveryChange) {
  const struct {
    const char* name;
    std::vector<Change> changes;
  } cases[] = {
      {"the program's own line", {Change::OwnLine}},
      {"the program's lines, period after period", {Change::OwnLine, Change::OwnLine, Change::OwnLine}},
      {"a line appended by another writer", {Change::OtherWriter}},
      {"another writer's line, then the program's", {Change::OtherWriter, Change::OwnLine}},
      {"the program's line, then another writer's", {Change::OwnLine, Change::OtherWriter}},
      {"the file cut back", {Change::CutBack}},
      {"the file cut back, then the program's line", {Change::CutBack, Change::OwnLine}},
      {"the last line cut short, then the program's line", {Change::CutMidLine, Change::OwnLine}},
      {"the file replaced", {Change::Replaced}},
      {"the file replaced, then the program's line", {Change::Replaced, Change::OwnLine}},
      {"a line rewritten in place, the same size", {Change::OwnLine, Change::Rewritten}},
      {"rewritten in place, then the program's line", {Change::OwnLine, Change::Rewritten, Change::OwnLine}},
      {"rewritten with the time set back", {Change::OwnLine, Change::TimeSetBack}},
      {"rewritten with the time set back, then the program's line",
       {Change::OwnLine, Change::TimeSetBack, Change::OwnLine}},
      {"nothing changed", {Change::OwnLine, Change::Nothing}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_clock.advanceSeconds(24 * 3600);
    ASSERT_TRUE(writeFile(dayFile(), logLines(20)));
    liveRefresh(dayFile());
    for (const Change change : c.changes) {
      apply(change);
      expectTwoFreshReads();
    }
  }
}

// DailyLog::logWritten connected to followLog alone brings each line to the
// charts: the view is pointed at the day's file and its start folder, and
// both charts show the line as a row.
TEST_F(LiveRefreshRows, ALogLineReachesTheChartsThroughFollowLogAlone) {
  QSignalSpy printLabel(&m_view, &GraphView::printFileLabelChanged);
  const struct {
    const char* name;
    std::array<float, 4> values;
    int rows;
  } lines[] = {{"the day's first line", {21.5f, -3.25f, 0.0f, 4.0f}, 2},
               {"the next line", {22.0f, -3.0f, 1.0f, 5.5f}, 3}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.name);
    m_log.WriteLog(line.values);
    EXPECT_EQ(m_view.Label1(), m_log.startFolder());
    EXPECT_EQ(m_view.LabelGrafSet3(), dayFile());
    ASSERT_EQ(m_screen.rowCount(), line.rows);
    EXPECT_EQ(m_print.rowCount(), line.rows);
    for (int col = 1; col <= 4; ++col) EXPECT_EQ(m_screen.data().value(line.rows - 2, col), line.values[col - 1]);
    ASSERT_FALSE(printLabel.isEmpty());
    EXPECT_EQ(printLabel.takeLast().at(0).toString(), " File:" + dayFile());
  }
}

// The program's own lines come in while refreshes wait for the event loop:
// the one refresh then adds them all.
TEST_F(LiveRefreshRows, CoalescedRefreshAddsEveryLineWritten) {
  FreeMomentTimer timer;
  m_view.setRefreshTimer(timer);
  ASSERT_TRUE(writeFile(dayFile(), logLines(20)));
  liveRefresh(dayFile());
  for (int i = 0; i < 3; ++i) apply(Change::OwnLine);
  EXPECT_EQ(m_screen.dataSets, 1) << "the refreshes wait";
  timer.loopIsFree();
  EXPECT_EQ(m_screen.rowCount(), 20 + 3 + 1) << "every line a row; an empty row ends";
  expectTwoFreshReads();
}
#endif


}  // namespace
