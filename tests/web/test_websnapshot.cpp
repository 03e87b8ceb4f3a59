// The snapshot: what it keeps of the reports and what it reads from the
// clock when asked; how log lines are counted; and the bodies
// made from it, kept until it changes.
#include "testsupport/fakes.h"
#include "web/factsbodies.h"
#include "web/metricstext.h"
#include "web/nowjson.h"
#include "web/websnapshot.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Facts are taken twice: once before any reading, to pin the defaults, and again after a round of
// reports. The copy in facts is asked for anew the second time, and setters called in both rounds
// must show their later value.
TEST(WebSnapshot, KeepsReportsAndReadsTheClockWhenAsked) {
  FakeClock clock;
  WebSnapshot snapshot(clock, QStringLiteral("Probe"));
  snapshot.setValueLabels({QStringLiteral("Boiler:")});
  snapshot.setSTime(300);
  snapshot.setSamplingRunning(true);

  WebFacts facts = snapshot.facts();
  EXPECT_EQ(facts.programName, "Probe");
  EXPECT_EQ(facts.values[0].readout, "--");
  EXPECT_FALSE(facts.values[0].value);
  EXPECT_FALSE(facts.lastReply().isValid());
  EXPECT_EQ(facts.outputs[7].label, "Out8");

  // The clock moves before the values are reported, so a reading stamped with the time the
  // snapshot was built would be 42 s too early for the readAt and lastReply checks below.
  clock.advanceSeconds(42);
  // The setters count probes and outputs from 1 while the arrays in the facts start at 0: probe 2
  // lands in values[1], output 3 in outputs[2].
  snapshot.setValue(2, 22.5f);
  snapshot.setReadout(2, QStringLiteral("22,5"));
  snapshot.setStatus({LinkState::Answered, LinkState::Answered});
  snapshot.setOutputOn(3, true);
  snapshot.setOutputOn(4, false);
  std::array<QString, 8> outs;
  outs.fill(QStringLiteral("x"));
  outs[2] = QStringLiteral("Pump");
  snapshot.setPanelLabels(QStringLiteral("Boiler room"), outs);
  snapshot.countLogLine(true);
  snapshot.countLogLine(true);
  snapshot.countLogLine(false);
  snapshot.setValueLabels({QStringLiteral("Renamed:")});
  snapshot.setSTime(10);
  snapshot.setSamplingRunning(false);

  facts = snapshot.facts();
  EXPECT_EQ(facts.values[0].label, "Renamed:");
  EXPECT_EQ(facts.values[1].value, 22.5f);
  EXPECT_EQ(facts.values[1].readout, "22,5");
  EXPECT_EQ(facts.values[1].readAt, clock.now());
  // Probe 1 was given a new label but no value, and a label leaves the time of reading unset.
  EXPECT_FALSE(facts.values[0].readAt.isValid());
  EXPECT_EQ(facts.lastReply(), clock.now());
  EXPECT_TRUE(facts.linkUp());
  EXPECT_TRUE(facts.outputs[2].on);
  EXPECT_EQ(facts.outputs[2].label, "Pump");
  EXPECT_FALSE(facts.outputs[3].on);
  EXPECT_EQ(facts.panelLabel, "Boiler room");
  EXPECT_EQ(facts.linesWritten, 2u);
  EXPECT_EQ(facts.writeFailures, 1u);
  // The period follows the later STime of 10, which gives 18 s, and not the 300 set at first.
  EXPECT_EQ(facts.periodSeconds(), 18);
  EXPECT_FALSE(facts.samplingRunning);
  EXPECT_EQ(facts.today, clock.now().toString("yyMMdd"));
}

// Each probe keeps its own time of reading: one that stops answering while
// the others answer is no longer current two periods after its last reply,
// and the others stay so.
TEST(WebSnapshot, EachProbeAgesByItsOwnReading) {
  FakeClock clock;
  WebSnapshot snapshot(clock, QStringLiteral("Probe"));
  snapshot.setSTime(10);  // a period of 18 s: current for 36 s
  snapshot.setSamplingRunning(true);
  const QDateTime start = clock.now();
  for (int k = 1; k <= 4; ++k) snapshot.setValue(k, 20.0f + float(k));
  clock.advanceSeconds(20);
  // Probe 1 is left out of this second round, so its reading stays at the start time.
  for (int k = 2; k <= 4; ++k) snapshot.setValue(k, 20.0f + float(k));
  // Probe 1 is now 20 + 17 = 37 s old, one second past the 36 s limit, while the others are 17 s
  // old.
  clock.advanceSeconds(17);

  const WebFacts facts = snapshot.facts();
  EXPECT_EQ(facts.values[0].readAt, start);
  EXPECT_EQ(facts.ageSeconds(facts.values[0]), 37);
  EXPECT_FALSE(facts.isCurrent(facts.values[0]));
  for (int k = 2; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(facts.ageSeconds(facts.values[k - 1]), 17);
    EXPECT_TRUE(facts.isCurrent(facts.values[k - 1]));
  }
  // The last reply is the newest reading of all the probes, so the silent one does not hold it
  // back.
  EXPECT_EQ(facts.lastReply(), start.addSecs(20));
  const QByteArray metrics = MetricsText::of(facts);
  // A probe that is no longer current drops out of the metrics, whereas the JSON below still lists
  // it with its age.
  EXPECT_FALSE(metrics.contains("probe=\"V01\""));
  EXPECT_TRUE(metrics.contains("kelvoras_value{probe=\"V02\",label=\"\"} 22\n"));
  const QJsonObject now = QJsonDocument::fromJson(NowJson::of(facts)).object();
  EXPECT_EQ(now["values"].toArray()[0].toObject()["age"].toInt(), 37);
  EXPECT_EQ(now["values"].toArray()[3].toObject()["age"].toInt(), 17);
}

// Every change reported and every new second (by which ages count) gives
// bodies made anew; without one the same bytes are served again, not made
// again.
TEST(WebSnapshot, BodiesFollowEveryChangeAndAreKeptBetween) {
  // One millisecond before midnight, so that the first change moves both the second and the date.
  FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999)));
  WebSnapshot snapshot(clock, QStringLiteral("Probe"));
  snapshot.setSTime(10);
  snapshot.setSamplingRunning(true);
  FactsBodies bodies(snapshot);
  std::array<QString, 8> outs;
  outs.fill(QStringLiteral("x"));

  struct Change {
    const char* name;
    std::function<void()> make;
  };
  // The changes run in this order, each on the state the earlier ones left: "same value later"
  // needs the 21.5 set just before it, so that only the time differs.
  const std::vector<Change> changes = {
      {"midnight", [&] { clock.set(QDateTime(QDate(2024, 3, 6), QTime(0, 0))); }},
      {"value", [&] { snapshot.setValue(1, 21.5f); }},
      {"same value later", [&] { clock.advanceSeconds(18); snapshot.setValue(1, 21.5f); }},
      {"readout", [&] { snapshot.setReadout(1, QStringLiteral("21,5")); }},
      {"status", [&] { snapshot.setStatus({LinkState::Answered, LinkState::Answered}); }},
      {"output", [&] { snapshot.setOutputOn(8, true); }},
      {"panel labels", [&] { snapshot.setPanelLabels(QStringLiteral("Boiler room"), outs); }},
      {"line written", [&] { snapshot.countLogLine(true); }},
      {"line lost", [&] { snapshot.countLogLine(false); }},
      {"label", [&] { snapshot.setValueLabels({"", "", "", QStringLiteral("Flue:")}); }},
      {"STime", [&] { snapshot.setSTime(20); }},
      {"sampling stopped", [&] { snapshot.setSamplingRunning(false); }},
      {"a second later", [&] { clock.advanceSeconds(1); }},
  };
  QByteArray now = bodies.nowJson();
  QByteArray metrics = bodies.metrics();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    const QByteArray nowAfter = bodies.nowJson();
    EXPECT_NE(nowAfter, now);
    // Being different is not enough: the kept body must equal one made directly from the present
    // facts.
    EXPECT_EQ(nowAfter, NowJson::of(snapshot.facts()));
    EXPECT_EQ(bodies.metrics(), MetricsText::of(snapshot.facts()));
    // The next change is compared with the body just served, so each one has to alter the JSON by
    // itself.
    now = nowAfter;
    metrics = bodies.metrics();
  }

  // The changes leave the clock at 00:00:19.000 (18 s and then 1 s after midnight), so 999 ms more
  // stays within the same second.
  clock.set(clock.now().addMSecs(999));
  // On constData() this compares addresses, not text: equal pointers mean the same shared buffer
  // was served. The copy in now keeps that buffer alive, so a newly made body could not take its
  // address.
  EXPECT_EQ(bodies.nowJson().constData(), now.constData());
  EXPECT_EQ(bodies.metrics().constData(), metrics.constData());
  EXPECT_EQ(QJsonDocument::fromJson(now).object()["today"].toString(), "240306");
}

}  // namespace
