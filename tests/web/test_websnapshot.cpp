// The snapshot: what it keeps from the link's reports and what it reads from
// the shared state when asked; and how log lines are counted.
#include "core/module1.h"
#include "testsupport/fakes.h"
#include "web/websnapshot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WebSnapshot, KeepsReportsAndReadsTheSharedStateWhenAsked) {
  Module1 state;
  state.Naziv1 = QStringLiteral("Boiler:");
  state.STime = 300;
  bool running = true;
  FakeClock clock;
  WebSnapshot snapshot(state, [&running] { return running; }, clock, QStringLiteral("Probe"));

  WebFacts facts = snapshot.facts();
  EXPECT_EQ(facts.programName, "Probe");
  EXPECT_EQ(facts.values[0].readout, "--");
  EXPECT_FALSE(facts.values[0].value);
  EXPECT_FALSE(facts.lastReply.isValid());
  EXPECT_EQ(facts.outputs[7].label, "Out8");

  clock.advanceSeconds(42);
  snapshot.setValue(2, 22.5f);
  snapshot.setReadout(2, QStringLiteral("22,5"));
  snapshot.setStatus(QStringLiteral("Waiting for comm..."), Colours::LightGreen);
  snapshot.setOutputColour(3, Colours::OutputOn);
  snapshot.setOutputColour(4, Colours::ButtonFace);
  std::array<QString, 8> outs;
  outs.fill(QStringLiteral("x"));
  outs[2] = QStringLiteral("Pump");
  snapshot.setPanelLabels(QStringLiteral("Boiler room"), outs);
  snapshot.countLogLine(true);
  snapshot.countLogLine(true);
  snapshot.countLogLine(false);
  state.Naziv1 = QStringLiteral("Renamed:");
  state.STime = 10;
  running = false;

  facts = snapshot.facts();
  EXPECT_EQ(facts.values[0].label, "Renamed:");
  EXPECT_EQ(facts.values[1].value, 22.5f);
  EXPECT_EQ(facts.values[1].readout, "22,5");
  EXPECT_EQ(facts.lastReply, clock.now());
  EXPECT_TRUE(facts.linkUp());
  EXPECT_TRUE(facts.outputs[2].on);
  EXPECT_EQ(facts.outputs[2].label, "Pump");
  EXPECT_FALSE(facts.outputs[3].on);
  EXPECT_EQ(facts.panelLabel, "Boiler room");
  EXPECT_EQ(facts.linesWritten, 2u);
  EXPECT_EQ(facts.writeFailures, 1u);
  EXPECT_EQ(facts.periodSeconds(), 18);
  EXPECT_FALSE(facts.samplingRunning);
  EXPECT_EQ(facts.today, clock.now().toString("yyMMdd"));
}

}  // namespace
