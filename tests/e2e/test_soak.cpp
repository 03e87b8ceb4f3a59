// Thirty days of sampling every 10 seconds through the program itself: its
// one wiring (KelvorasApp) with its windows, on a fake clock, fake timers, a
// fake port and a fake page printer, the ticks delivered directly (no real
// waiting): MainTimer tick -> SamplingCycle -> the request command
// (PanelSetup::reopenIfLost, PanelLink::requestValue) -> the port -> the
// panel's answer "V0k=<value>" CR LF -> PanelLink::OnComm / ParseReply ->
// periodCompleted -> DailyLog::WriteLog -> its report -> GraphView live refresh
// into two charts; at every cycle end the automatic print check.
//
// How the chart refresh is sampled: WriteLog runs whole for every period and
// always starts the live refresh, but reading the growing day file back into
// both charts costs about half a millisecond a period on average, so 144 000
// full reads would take minutes. The refresh reads the file in every RefreshEvery-th
// period (the first of each day among them) and is checked there; in the
// other periods the test points the graph view at a missing file the moment
// the wiring names the day file (on fileLabelsChanged), so that refresh ends
// at once, as it does for any file it cannot open.
#include "core/recordfilereader.h"
#include "graph/graphview.h"
#include "panel/panellink.h"
#include "platform/chartwidget.h"
#include "testsupport/fakes.h"
#include "testsupport/files.h"
#include "testsupport/heldmemory.h"
#include "testsupport/programfixture.h"
#include "testsupport/settingsfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdio>
#include <gtest/gtest.h>


namespace {

constexpr int Days = 30;
constexpr qint16 SampleSeconds = 10;                   // STime
constexpr int TicksPerPeriod = SampleSeconds + 8;      // V01 at STime, the count reset at STime + 8
constexpr int PeriodsPerDay = 86400 / TicksPerPeriod;  // 4800: the periods fill a day exactly
// restartFromSettings sets the count five below STime: V01 on the 5th tick,
// V04 six ticks later.
constexpr int FirstV04Tick = 5 + 6;
constexpr int RefreshEvery = 20;  // divides PeriodsPerDay: each day's first line is refreshed
constexpr qint64 MemoryGrowthBoundKb = 20 * 1024;

// A folder in memory where there is one: every log line is synced to disk.
QString scratchRoot() {
  return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

const QDateTime SoakStart(QDate(2024, 2, 27), QTime(0, 0, 0), QTimeZone::utc());

// When period p's V04 answer comes, so when its line is written.
QDateTime lineTime(int p) { return SoakStart.addSecs(FirstV04Tick + qint64(p) * TicksPerPeriod); }

// The values the panel answers in period p: each of them names the period,
// and for the periods run here all are exact in single precision and within
// the seven significant digits a log line keeps.
std::array<float, 4> valuesOf(int p) {
  return {float(p), -float(p), float(p) + 0.5f, float(p) * 0.5f};
}

// The panel at the far end of the port: answers each command it received.
class AnsweringPanel {
public:
  explicit AnsweringPanel(FakeSerialPort& port) : m_port(port) {}

  void answerWaitingCommands() {
    for (const QByteArray& command : m_port.takeWritten().split('\r')) {
      if (command.size() != 3 || !command.startsWith("V0")) continue;
      const int k = command[2] - '0';
      if (k < 1 || k > 4) continue;
      const double value = double(valuesOf(m_period)[k - 1]);
      m_port.receive(command + "=" + QByteArray::number(value, 'f', 2) + "\r\n");
      if (k == 4) ++m_period;
    }
  }
  int period() const { return m_period; }  // the period being answered

private:
  FakeSerialPort& m_port;
  int m_period = 0;
};

// What the live refresh showed in one sampled period, when it differs from
// the day file as it stood.
struct RefreshMismatch {
  int period = -1;
  QString what;
};

class Soak : public ::testing::Test {
protected:
  Soak() : panel(port) {}

  // The program on the fake parts, started as at power-on.
  void start() {
    // Sampling every 10 s, the automatic print at "00:00": the first cycle
    // end prints, and no later one while the settings window keeps its flag.
    ASSERT_TRUE(writeFile(program.location().iniPath(), basicSettingsFile(SampleSeconds, "00:00")));
    program.start({.clock = &clock,
                   .mainTimer = &mainTimer,
                   .timerCom = &timerCom,
                   .refreshTimer = &refreshTimer,
                   .port = &port,
                   .portInfo = &portInfo,
                   .pause = &pause,
                   .dialogs = &dialogs,
                   .pagePrinter = &printer});
    screenChart = program.child<ChartWidget>(QStringLiteral("chtGraf1"));
    const QWidget* printView = topLevel(QStringLiteral("frmAutoPrintGraf1"));
    ASSERT_NE(printView, nullptr);
    printChart = printView->findChild<ChartWidget*>(QStringLiteral("chtPrintGraf1"));
    ASSERT_NE(screenChart, nullptr);
    ASSERT_NE(printChart, nullptr);
  }

  QString shown(const char* label) { return program.child<QLabel>(QString::fromLatin1(label))->text(); }

  // Called right after the wiring handled the V04 answer of a sampled period.
  void checkRefresh(int p) {
    const GraphView& graph = program.app().graphView();
    const QDateTime at = lineTime(p);
    const QString logFolder = program.location().logFolder() + QDir::separator();
    const QString dayFile = logFolder + at.toString("yyMMdd") + ".txt";
    const int lineOfDay = p % PeriodsPerDay;
    auto mismatch = [&](const QString& what) {
      if (firstMismatch.period < 0) firstMismatch = {p, what};
      ++mismatches;
    };
    if (graph.LabelGrafSet3() != dayFile) mismatch("file shown " + graph.LabelGrafSet3());
    if (graph.Label1() != logFolder) mismatch("start folder " + graph.Label1());
    // A row a line of the day, its first line too, and the empty row after
    // them: never the day before's rows under the new day's name.
    const int rows = lineOfDay + 2;
    if (graph.GrafRows() != rows || printChart->rowCount() != rows)
      mismatch(QStringLiteral("rows %1/%2, expected %3").arg(graph.GrafRows()).arg(printChart->rowCount()).arg(rows));
    const GrafData& data = screenChart->shownData();
    const int last = data.rowCount() - 2;
    if (data.label(last) != at.toString("HH:mm")) mismatch("last time " + data.label(last));
    for (int k = 1; k <= 4; ++k)
      if (data.value(last, k) != valuesOf(p)[k - 1])
        mismatch(QStringLiteral("V0%1 shown %2").arg(k).arg(double(data.value(last, k))));
  }

  QTemporaryDir folder{scratchRoot() + QStringLiteral("/kelvoras-soak-XXXXXX")};
  FakeClock clock{SoakStart};
  FakeTimer mainTimer;
  FakeTimer timerCom;
  FreeLoopTimer refreshTimer;
  FakeSerialPort port;
  FakePause pause;
  FakePortInfo portInfo;
  FakeDialogs dialogs;
  FakePagePrinter printer;
  ProgramFixture program{folder.path()};  // after its folder and parts: it ends first
  ChartWidget* screenChart = nullptr;
  ChartWidget* printChart = nullptr;
  AnsweringPanel panel;
  RefreshMismatch firstMismatch;
  int mismatches = 0;
  int refreshesChecked = 0;
};

TEST_F(Soak, ThirtyDaysOfTenSecondPeriodsLogEveryPeriodOnceInOrder) {
  ASSERT_TRUE(folder.isValid());
  start();
  ASSERT_TRUE(port.portOpen()) << "no panel settings file: port 1 at 9600 baud";
  ASSERT_TRUE(mainTimer.isActive());
  // After the wiring's own handling of each V04 answer.
  QObject::connect(&program.app().panelLink(), &PanelLink::periodCompleted, &program.app().panelLink(), [this] {
    if (panel.period() % RefreshEvery == 0) {
      checkRefresh(panel.period());
      ++refreshesChecked;
    }
  });
  int printedInPeriod = -1;
  printer.onPrint = [&](const QDateTime&) { printedInPeriod = panel.period(); };
  GraphView& graph = program.app().graphView();
  const QString missingFile = folder.filePath(QStringLiteral("unshown/none.txt"));
  QObject::connect(&graph, &GraphView::fileLabelsChanged, &graph, [&] {
    if (panel.period() % RefreshEvery != 0 && graph.LabelGrafSet3() != missingFile)
      graph.setLabelGrafSet3(missingFile);
  });

  QElapsedTimer elapsed;
  elapsed.start();
  qint64 afterFirstDayKb = 0;
  for (int day = 0; day < Days; ++day) {
    for (int second = 0; second < 86400; ++second) {
      clock.advanceSeconds(1);
      mainTimer.tick();
      panel.answerWaitingCommands();
    }
    if (day == 0) afterFirstDayKb = heldMemoryKb();
  }
  const qint64 afterLastDayKb = heldMemoryKb();
  const double seconds = double(elapsed.elapsed()) / 1000.0;
  std::printf("soak: %d periods over %d days in %.1f s (chart refresh read every %d periods); "
              "%s %lld kB after day 1, %lld kB after day %d (growth %lld kB)\n",
              panel.period(), Days, seconds, RefreshEvery, HeldMemoryMeasure, afterFirstDayKb,
              afterLastDayKb, Days, afterLastDayKb - afterFirstDayKb);

  EXPECT_EQ(panel.period(), Days * PeriodsPerDay);
  EXPECT_FALSE(timerCom.isActive());
  // What the panel window shows after the last period.
  EXPECT_EQ(shown("lblPoruka"), QStringLiteral("Waiting for comm..."));
  EXPECT_EQ(shown("lblZaTimer"), QStringLiteral("STime:10  Timer:%1").arg(program.app().cycle().TimerCount()));
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NE(program.app().panelLink().readout(k), QStringLiteral("--"));
    EXPECT_EQ(shown(qPrintable(QStringLiteral("lblTemp%1").arg(k))), program.app().panelLink().readout(k));
  }
  EXPECT_EQ(printer.pages, 1);
  EXPECT_EQ(printedInPeriod, 1) << "the first cycle end prints, after the first period's answers";
  EXPECT_EQ(refreshesChecked, Days * PeriodsPerDay / RefreshEvery);
  EXPECT_EQ(mismatches, 0) << "first in period " << firstMismatch.period << ": "
                           << firstMismatch.what.toStdString();
  ASSERT_GT(afterFirstDayKb, 0);
  EXPECT_LT(afterLastDayKb - afterFirstDayKb, MemoryGrowthBoundKb);

  // One file per day, named by its date, across the end of February (a leap
  // day) and of the month.
  const QDir logFolder(program.location().logFolder());
  QStringList expectedNames;
  for (int day = 0; day < Days; ++day)
    expectedNames << SoakStart.addDays(day).toString("yyMMdd") + ".txt";
  ASSERT_EQ(logFolder.entryList(QDir::Files, QDir::Name), expectedNames);
  EXPECT_EQ(expectedNames.first(), QStringLiteral("240227.txt"));
  EXPECT_TRUE(expectedNames.contains(QStringLiteral("240229.txt")));
  EXPECT_EQ(expectedNames.last(), QStringLiteral("240327.txt"));

  // Every period's line, exactly once and in order: the values name the
  // period, the time is that of its V04 answer, every line ends in CR LF.
  int p = 0;
  int badLines = 0;
  for (const QString& name : expectedNames) {
    SCOPED_TRACE(name.toStdString());
    QFile raw(logFolder.filePath(name));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_EQ(bytes.count("\r\n"), PeriodsPerDay);
    EXPECT_EQ(bytes.count('\n'), PeriodsPerDay);
    EXPECT_EQ(bytes.count('\r'), PeriodsPerDay);
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    RecordFileReader file;
    ASSERT_TRUE(file.open(logFolder.filePath(name)));
    QString time;
    std::array<float, 4> v{};
    while (file.ReadRecordItems({&time, &v[0], &v[1], &v[2], &v[3]})) {
      const bool right = lineTime(p).toString("yyMMdd") + ".txt" == name &&
                         time == lineTime(p).toString("HH:mm") && v == valuesOf(p);
      if (!right && badLines++ == 0)
        ADD_FAILURE() << "line of period " << p << " reads " << time.toStdString() << ","
                      << v[0] << "," << v[1] << "," << v[2] << "," << v[3];
      ++p;
    }
  }
  EXPECT_EQ(badLines, 0);
  EXPECT_EQ(p, Days * PeriodsPerDay);
}

}  // namespace
