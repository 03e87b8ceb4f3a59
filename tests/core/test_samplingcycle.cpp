#include "core/samplingcycle.h"

#include "core/module1.h"
#include "testsupport/fakes.h"
#include "testsupport/qtprinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class SamplingCycleTest : public ::testing::Test {
protected:
  SamplingCycleTest() {
    QObject::connect(&m_cycle, &SamplingCycle::statusTextChanged, [this](const QString& t) { m_status = t; });
    QObject::connect(&m_cycle, &SamplingCycle::outputsEnabledChanged,
                     [this](bool on) { m_events.append(on ? "outputs on" : "outputs off"); });
    QObject::connect(&m_cycle, &SamplingCycle::valueRequested,
                     [this](int channel) { m_events.append(QStringLiteral("V0%1").arg(channel)); });
    QObject::connect(&m_cycle, &SamplingCycle::cycleEnded,
                     [this](const QString& time) { m_events.append("print check " + time); });
  }

  // Ticks as the running timer would, and gives what happened at each tick
  // that did something, as "tick n: event".
  QStringList run(int ticks) {
    QStringList seen;
    for (int n = 1; n <= ticks; ++n) {
      m_events.clear();
      // A stopped timer gives no tick, yet n goes on counting, so run(20) after a stop() yields an
      // empty list.
      if (m_timer.isActive()) m_timer.tick();
      for (const QString& e : m_events) seen.append(QStringLiteral("tick %1: %2").arg(n).arg(e));
    }
    return seen;
  }

  // Ticks the cycle itself until its count is `count`, and forgets what
  // those ticks did: the count moves only on the cycle's own ticks.
  void tickTo(int count) {
    for (int n = 0; n < 40000 && m_cycle.TimerCount() != count; ++n) m_cycle.tick();
    ASSERT_EQ(m_cycle.TimerCount(), count);
    m_events.clear();
  }

  Module1 m_state;
  FakeTimer m_timer;
  FakeClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(23, 55, 30))};
  SamplingCycle m_cycle{m_state.STime, m_timer, m_clock};
  QString m_status;
  QStringList m_events;
};

TEST_F(SamplingCycleTest, StatusTextAfterTheFirstTickFromSettings) {
  m_state.STime = 300;
  m_cycle.restartFromSettings();
  QList<std::pair<int, int>> ticks;
  QObject::connect(&m_cycle, &SamplingCycle::ticked,
                   [&ticks](int count, int period) { ticks.append({count, period}); });
  run(1);
  EXPECT_EQ(m_status, "STime:300  Timer:296");
  EXPECT_EQ(ticks, (QList<std::pair<int, int>>{{296, 308}}));
}

TEST_F(SamplingCycleTest, RequestsTwoTicksApartThenChecksPrintAndStartsAgain) {
  m_state.STime = 10;
  m_cycle.restartFromSettings();
  EXPECT_TRUE(m_cycle.isRunning());
  const QStringList expected = {
      "tick 5: outputs off", "tick 5: V01",  "tick 7: V02",
      "tick 9: V03",         "tick 11: V04", "tick 13: print check 23:55",
      "tick 13: outputs on", "tick 23: outputs off", "tick 23: V01",
  };
  EXPECT_EQ(run(23), expected);
  EXPECT_EQ(m_cycle.TimerCount(), 10);
}

TEST_F(SamplingCycleTest, PrintCheckComesBeforeTheResetWithTheTimeOfTheTicksStart) {
  m_state.STime = 10;
  tickTo(17);
  m_timer.start();
  int countAtCheck = -1;
  QObject::connect(&m_cycle, &SamplingCycle::cycleEnded, [&] { countAtCheck = m_cycle.TimerCount(); });
  // Every reading of the clock moves it on a minute: only the first one counts.
  m_clock.setOnRead([this] { m_clock.advanceSeconds(60); });
  EXPECT_EQ(run(1), (QStringList{"tick 1: print check 23:55", "tick 1: outputs on"}));
  EXPECT_EQ(countAtCheck, 18);
  EXPECT_EQ(m_cycle.TimerCount(), 0);
}

TEST_F(SamplingCycleTest, StartAndStopChangeOnlyWhetherTheTimerRuns) {
  m_state.STime = 10;
  m_cycle.restartFromSettings();
  run(6);  // V01 went out: outputs are off
  m_cycle.stop();
  EXPECT_FALSE(m_cycle.isRunning());
  m_events.clear();
  m_cycle.stop();
  EXPECT_TRUE(run(20).isEmpty());
  EXPECT_EQ(m_cycle.TimerCount(), 11);

  const int startsBefore = m_timer.starts();
  m_cycle.start();
  m_cycle.start();
  EXPECT_EQ(m_timer.starts(), startsBefore + 1);
  EXPECT_TRUE(m_events.isEmpty());
  EXPECT_EQ(m_cycle.TimerCount(), 11);
  // It resumes where it stopped: V02 is due at count 12.
  EXPECT_EQ(run(2), (QStringList{"tick 1: V02"}));
}

// runningChanged tells each change of whether the timer runs, once, and
// nothing when a call leaves it as it was.
TEST_F(SamplingCycleTest, RunningChangedTellsEachChangeOnce) {
  // std::vector: QList's == hands memcmp the null data of an empty list.
  std::vector<bool> told;
  QObject::connect(&m_cycle, &SamplingCycle::runningChanged, [&told](bool running) { told.push_back(running); });
  struct Step {
    const char* name;
    std::function<void()> action;
    std::vector<bool> told;
  };
  const Step steps[] = {
      {"restart without a period", [this] { m_state.STime = 0; m_cycle.restartFromSettings(); }, {}},
      {"stop while stopped", [this] { m_cycle.stop(); }, {}},
      {"start", [this] { m_cycle.start(); }, {true}},
      {"start while running", [this] { m_cycle.start(); }, {}},
      {"restart while running", [this] { m_state.STime = 10; m_cycle.restartFromSettings(); }, {}},
      {"stop", [this] { m_cycle.stop(); }, {false}},
      {"restart while stopped", [this] { m_cycle.restartFromSettings(); }, {true}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    told.clear();
    step.action();
    EXPECT_EQ(told, step.told);
    if (!step.told.empty()) {
      EXPECT_EQ(m_cycle.isRunning(), step.told.back());
    }
  }
}

TEST_F(SamplingCycleTest, OutputsStayOffAfterAStopUntilACycleReachesItsEnd) {
  m_state.STime = 10;
  m_cycle.restartFromSettings();
  run(8);
  m_cycle.stop();
  m_state.STime = 20;  // a save from the settings window
  m_cycle.restartFromSettings();
  const QStringList seen = run(28);
  // The new period puts the count at 15, so V01 falls on tick 5 at 20 and the end on tick 13 at
  // 28. The 15 ticks left stop short of the next V01.
  EXPECT_EQ(seen.filter("outputs"), (QStringList{"tick 5: outputs off", "tick 13: outputs on"}));
}

TEST_F(SamplingCycleTest, RestartFromSettingsPutsV01FiveTicksAheadWhateverTheCount) {
  m_state.STime = 10;
  tickTo(3);
  m_timer.start();
  run(2);
  m_cycle.restartFromSettings();
  EXPECT_EQ(m_timer.starts(), 2);
  EXPECT_EQ(run(5).filter("V0"), QStringList{"tick 5: V01"});
}

TEST_F(SamplingCycleTest, RestartFromSettingsWithoutSamplingLeavesEverythingAlone) {
  for (const qint16 sTime : {qint16(0), qint16(-5)}) {
    SCOPED_TRACE(sTime);
    m_state.STime = sTime;
    tickTo(7);
    m_cycle.restartFromSettings();
    EXPECT_FALSE(m_cycle.isRunning());
    EXPECT_EQ(m_cycle.TimerCount(), 7);
  }
}

// The count is raised before it is compared, so the first tick sees 1 and a V01 due at 0 is never
// met. The end still switches the outputs on, though nothing switched them off.
TEST_F(SamplingCycleTest, STimeZeroStartedByHandRunsEveryEightTicksWithoutV01) {
  m_cycle.start();
  const QStringList expected = {
      "tick 2: V02",  "tick 4: V03",  "tick 6: V04",  "tick 8: print check 23:55",  "tick 8: outputs on",
      "tick 10: V02", "tick 12: V03", "tick 14: V04", "tick 16: print check 23:55", "tick 16: outputs on",
  };
  EXPECT_EQ(run(17), expected);
}

// A second cycle on the same timer does not take the first one's ticks, and
// once destroyed it hears none.
TEST_F(SamplingCycleTest, ACycleThatIsGoneNoLongerHearsTheTimer) {
  m_timer.start();
  Module1 otherState;
  auto other = std::make_unique<SamplingCycle>(otherState.STime, m_timer, m_clock);
  m_timer.tick();
  EXPECT_EQ(m_cycle.TimerCount(), 1);
  EXPECT_EQ(other->TimerCount(), 1);

  // A tick that still reached the destroyed cycle would write its freed
  // count: the sanitized run reports that as a use after free.
  other.reset();
  m_timer.tick();
  EXPECT_EQ(m_cycle.TimerCount(), 2);
}

TEST_F(SamplingCycleTest, TheCountHoldsAtTheTopOfItsRange) {
  // Only an STime at the top of its range lets the ticks reach the count's
  // top; a smaller STime then leaves the count past every request.
  m_state.STime = 32767;
  tickTo(32765);
  m_state.STime = 0;
  m_cycle.start();
  EXPECT_TRUE(run(4).isEmpty());
  EXPECT_EQ(m_cycle.TimerCount(), 32767);
  EXPECT_EQ(m_status, "STime:0  Timer:32767");
}

TEST_F(SamplingCycleTest, AnSTimeBeyondTheCountsRangeRunsAsTheLargestThatFits) {
  m_state.STime = 32767;
  m_cycle.restartFromSettings();
  EXPECT_EQ(m_cycle.TimerCount(), SamplingCycle::LargestSTime - 5);
  const QStringList expected = {
      "tick 5: outputs off", "tick 5: V01",  "tick 7: V02",
      "tick 9: V03",         "tick 11: V04", "tick 13: print check 23:55",
      "tick 13: outputs on",
  };
  EXPECT_EQ(run(13), expected);
  EXPECT_EQ(m_state.STime, 32767);
  EXPECT_EQ(m_cycle.TimerCount(), 0);
  run(1);
  EXPECT_EQ(m_status, "STime:32767  Timer:1");
}

TEST_F(SamplingCycleTest, ATickNestedInThePrintCheckOnlyShowsTheCount) {
  m_state.STime = 10;
  tickTo(17);
  m_timer.start();
  QStringList statuses;
  QObject::connect(&m_cycle, &SamplingCycle::statusTextChanged, [&](const QString& t) { statuses.append(t); });
  bool nested = false;
  QObject::connect(&m_cycle, &SamplingCycle::cycleEnded, [&] {
    if (!std::exchange(nested, true)) m_cycle.tick();
  });
  EXPECT_EQ(run(1), (QStringList{"tick 1: print check 23:55", "tick 1: outputs on"}));
  EXPECT_EQ(statuses, (QStringList{"STime:10  Timer:18", "STime:10  Timer:19"}));
  EXPECT_EQ(m_cycle.TimerCount(), 0);
}

}  // namespace
