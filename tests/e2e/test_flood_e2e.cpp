// Big day files under load: the real program, sampling every 10 s against
// the simulated panel, with a day file that is costly to read back after
// every log line. The requests must keep coming in their order and the
// memory keeps its bound; how far the requests were from their schedule is
// printed.
#include "probeschedule.h"
#include "testsupport/programrun.h"
#include "testsupport/daylines.h"
#include "testsupport/heldmemory.h"
#include "testsupport/settingsfiles.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The run's schedule in seconds: V01 five ticks after the start, V02..V04
// a third of V04's delay apart, the next V01 a period after the last.
constexpr double PeriodSeconds = PeriodMs / 1000.0;
constexpr double RequestStepSeconds = V04AfterV01Ms / 3 / 1000.0;

// Lines as the daily log writes them, one a minute round the clock.
QByteArray dayLines(int count) {
  return logLines(count, 0, [](int i) { return LineValues{20.5 + i % 7, 21, double(i % 13), -4}; });
}

// Runs the program until it has sent the requests of `periods` periods and
// checks that they came in their order. Starved requests (one in a minute)
// would not arrive within the time-out, three times the schedule; how far
// they were from their schedule on this machine is printed, not bounded,
// as the machine may be busy (a sanitizer build takes far longer per read).
void expectRequestsKeepComing(ProgramRun& run, int periods, const char* what) {
  const int requests = 4 * periods;
  const int timeoutMs = int((5 + PeriodSeconds * periods) * 1000 * 3);
  run.waitUntil([&] { return run.wire("RX").size() >= requests || !run.programRunning(); }, timeoutMs);
  ASSERT_TRUE(run.programRunning());
  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  ASSERT_GE(rx.size(), requests) << "requests sent in " << timeoutMs / 1000 << " s";

  double worstStep = 0;
  double worstPeriod = 0;
  for (int i = 0; i < requests; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rx[i].payload, "V0" + QByteArray::number(i % 4 + 1) + "\\x0d");
    if (i == 0) continue;
    const double gap = double(rx[i - 1].at.msecsTo(rx[i].at)) / 1000.0;
    const double expected = i % 4 == 0 ? PeriodSeconds - 3 * RequestStepSeconds : RequestStepSeconds;
    worstStep = std::max(worstStep, std::abs(gap - expected));
    if (i % 4 == 0) {
      const double period = double(rx[i - 4].at.msecsTo(rx[i].at)) / 1000.0;
      worstPeriod = std::max(worstPeriod, std::abs(period - PeriodSeconds));
    }
  }
  const double firstAfter = double(run.programStarted().msecsTo(rx[0].at)) / 1000.0;
  std::printf("%s: first V01 %.1f s after the start; requests off their step by at most %.2f s, "
              "periods off 18 s by at most %.2f s\n",
              what, firstAfter, worstStep, worstPeriod);
}

// A day file of a million lines and a panel that sends ten unasked V04
// answers a second: every answer still writes its line, the chart is
// redrawn when the program is free, and the requests keep coming.
TEST(BigDayFile, AMillionLinesUnderAFloodOfAnswersNeverStarveTheRequests) {
  ProgramRun run;
  run.writeFile("Probe.ini", basicSettingsFile(10));
  ASSERT_TRUE(QDir(run.path(".")).mkdir("ProbeLog"));
  const QByteArray million = dayLines(1000000);
  run.writeFile(dayFile(), million);
  ASSERT_EQ(QFileInfo(run.path(dayFile())).size(), million.size());

  auto answersSent = [&] {
    qint64 answers = 0;
    for (const ProgramRun::WireEvent& e : run.wire("TX")) answers += e.payload.startsWith("V04=");
    return answers;
  };
  ASSERT_TRUE(run.startPanel({"--unasked-v04", "100"}));
  ASSERT_TRUE(run.startProgram());
  // Answers sent before the program has its port open may reach it or not.
  const QString device = run.panelDevice();
  ASSERT_TRUE(run.waitUntil([&] { return run.programOpenFiles().contains(device); }, 10000));
  const qint64 answersBeforeOpen = answersSent();
  const double cpuBefore = run.programCpuSeconds();
  QElapsedTimer elapsed;
  elapsed.start();
  expectRequestsKeepComing(run, 2, "a million lines, ten unasked answers a second");
  const double seconds = double(elapsed.elapsed()) / 1000.0;
  const double cpuShare = (run.programCpuSeconds() - cpuBefore) / seconds;
  const qint64 peakKb = peakResidentKb(run.programPid());

  // The panel stops: every answer it sent gets its line.
  run.signalPanel(SIGSTOP);
  const qint64 loggedBefore = million.count("\r\n");
  QByteArray logged;
  run.waitUntil(
      [&] {
        logged = run.readFile(dayFile());
        return logged.count("\r\n") - loggedBefore >= answersSent() - answersBeforeOpen;
      },
      30000);
  run.signalPanel(SIGCONT);
  ASSERT_TRUE(run.stopPanel());
  const qint64 answers = answersSent();
  const qint64 lines = logged.count("\r\n") - loggedBefore;
  std::printf("%.0f s: %lld V04 answers sent, %lld lines logged; the program used %.0f%% of a core, "
              "peak resident memory %lld kB\n",
              seconds, answers, lines, cpuShare * 100.0, peakKb);
  EXPECT_TRUE(logged.startsWith(million));
  EXPECT_TRUE(logged.endsWith("\r\n"));
  // Only answers cut off by the panel's stop may be missing.
  EXPECT_LE(lines, answers);
  EXPECT_GE(lines, answers - answersBeforeOpen - 3);
  // The flood really ran: ten answers a second for the periods above.
  EXPECT_GT(answers, 100);
}

// A day file that begins with a 2 GB run of zero bytes (a sparse file, one
// line without end): each refresh passes over it holding no more than its
// buffer, jumping over the hole, and the requests keep coming.
TEST(BigDayFile, ASparseTwoGigabyteLineNeitherStarvesTheRequestsNorGrowsTheMemory) {
  ProgramRun run;
  run.writeFile("Probe.ini", basicSettingsFile(10));
  ASSERT_TRUE(QDir(run.path(".")).mkdir("ProbeLog"));
  constexpr qint64 SparseBytes = qint64(2) << 30;
  {
    QFile file(run.path(dayFile()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(SparseBytes));
  }

  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());
  expectRequestsKeepComing(run, 2, "a 2 GB sparse day file");
  // The second period's V04 answer was logged and read back.
  ASSERT_TRUE(run.waitUntil([&] { return QFileInfo(run.path(dayFile())).size() > SparseBytes + 60; }, 20000));
  const qint64 peakKb = peakResidentKb(run.programPid());
  std::printf("a 2 GB sparse day file: peak resident memory %lld kB\n", peakKb);
  ASSERT_GT(peakKb, 0);
  EXPECT_LT(peakKb, 300 * 1024);
  EXPECT_TRUE(run.programRunning());
}

}  // namespace
