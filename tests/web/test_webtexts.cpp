// What /api/now and /metrics say, when a value counts as current, and that
// Prometheus' own checker takes the metrics.
#include "web/metricstext.h"
#include "web/nowjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Sampling every 18 s, so a value is current for 36 s: V01 to V03 read
// within them, V04 one second past them.
WebFacts sampleFacts() {
  WebFacts facts;
  facts.programName = QStringLiteral("Probe");
  facts.version = QStringLiteral("1.0.0");
  facts.at = QDateTime::fromSecsSinceEpoch(1709626037);
  // The label holds quotes and a colon, and 21.7 has no exact float form, so one entry tries both
  // escaping and number writing.
  facts.values[0] = {QStringLiteral("Boiler \"A\":"), 21.7f, QStringLiteral("21,7"), facts.at.addSecs(-5)};
  facts.values[1] = {QStringLiteral("back\\slash"), -4.0f, QStringLiteral("-4"), facts.at.addSecs(-36)};
  facts.values[2] = {QStringLiteral("two\nlines"), 1e-3f, QStringLiteral("0,001"), facts.at.addSecs(-20)};
  facts.values[3] = {QStringLiteral("Čelik"), 7.0f, QStringLiteral("7"), facts.at.addSecs(-37)};
  facts.status = {LinkState::NoAnswer, LinkState::NoAnswer};
  facts.samplingRunning = true;
  // The period is longer than sTime itself: 10 is expected back as periodSeconds 18 and
  // currentSeconds 36.
  facts.sTime = 10;
  facts.outputs[2] = {QStringLiteral("Pump"), true};
  facts.linesWritten = 12;
  facts.writeFailures = 3;
  facts.today = QStringLiteral("240305");
  return facts;
}

TEST(NowJson, HoldsTheFactsAsShown) {
  const QJsonObject now = QJsonDocument::fromJson(NowJson::of(sampleFacts())).object();
  const QJsonArray values = now["values"].toArray();
  // Text that does not parse gives an empty object and so an empty array, which ends the test
  // here, before the entries are looked at.
  ASSERT_EQ(values.size(), 4);
  EXPECT_EQ(values[0].toObject()["probe"].toString(), "V01");
  EXPECT_EQ(values[0].toObject()["label"].toString(), "Boiler \"A\":");
  // The comparison is exact, so the float has to be written in its short decimal form; widening it
  // to double would add digits.
  EXPECT_EQ(values[0].toObject()["value"].toDouble(), 21.7);  // not 21.700000762939453
  EXPECT_EQ(values[0].toObject()["readout"].toString(), "21,7");
  EXPECT_EQ(values[0].toObject()["colour"].toString(), "#ff0000");
  EXPECT_EQ(values[1].toObject()["colour"].toString(), "#00ffff");
  EXPECT_EQ(values[2].toObject()["value"].toDouble(), 0.001);
  EXPECT_EQ(values[0].toObject()["age"].toInt(), 5);
  EXPECT_TRUE(values[0].toObject()["current"].toBool());
  EXPECT_EQ(values[1].toObject()["age"].toInt(), 36);
  EXPECT_TRUE(values[1].toObject()["current"].toBool());
  // Past two periods: still shown as read, told as no longer current.
  EXPECT_EQ(values[3].toObject()["value"].toDouble(), 7.0);
  EXPECT_EQ(values[3].toObject()["age"].toInt(), 37);
  EXPECT_FALSE(values[3].toObject()["current"].toBool());
  EXPECT_EQ(now["status"].toObject()["colour"].toString(), "#ffc0ff");
  EXPECT_FALSE(now["status"].toObject()["linkUp"].toBool());
  // The newest of the four readings sets the last reply: 1709626037 - 5 = 1709626032.
  EXPECT_EQ(now["lastReplyEpoch"].toInteger(), 1709626032);
  EXPECT_EQ(now["lastReplyAge"].toInt(), 5);
  EXPECT_EQ(now["periodSeconds"].toInt(), 18);
  EXPECT_EQ(now["currentSeconds"].toInt(), 36);
  EXPECT_TRUE(now["outputs"].toArray()[2].toObject()["on"].toBool());
  EXPECT_FALSE(now["outputs"].toArray()[3].toObject()["on"].toBool());
  EXPECT_EQ(now["writeFailures"].toInt(), 3);
  EXPECT_EQ(now["today"].toString(), "240305");
}

TEST(NowJson, AgesAreNullBeforeTheFirstReply) {
  WebFacts facts;
  facts.at = QDateTime::fromSecsSinceEpoch(1709626037);
  const QJsonObject now = QJsonDocument::fromJson(NowJson::of(facts)).object();
  // isNull holds for a key written as null but not for a missing one, which reads as undefined, so
  // the key has to stay in the answer.
  EXPECT_TRUE(now["lastReplyAge"].isNull());
  EXPECT_TRUE(now["values"].toArray()[0].toObject()["age"].isNull());
  EXPECT_FALSE(now["values"].toArray()[0].toObject()["current"].toBool());
}

// A value is current while read within two sampling periods of a running
// cycle; its age counts on the program's clock.
TEST(WebFacts, AValueIsCurrentForTwoPeriodsWhileSamplingRuns) {
  struct Case {
    const char* name;
    int sTime;
    bool running;
    std::optional<int> readSecondsAgo;  // none: never read
    bool current;
    // Empty when never read, which is not the same as 0, read this very second.
    std::optional<qint64> age;
  };
  // With sTime 10 two periods are 36 s, so an age of 36 passes and 37 does not. A reading 60 s
  // ahead of the clock counts as age 0, not -60, and stays current. Stopped sampling or sTime 0
  // makes even a fresh reading not current, though its age is still told.
  const Case cases[] = {
      {"just read", 10, true, 0, true, 0},
      {"two periods old", 10, true, 36, true, 36},
      {"a second past two periods", 10, true, 37, false, 37},
      {"an hour old with a long period", 3600, true, 3600, true, 3600},
      {"never read", 10, true, std::nullopt, false, std::nullopt},
      {"sampling stopped", 10, false, 0, false, 0},
      {"STime 0", 0, true, 0, false, 0},
      {"read after the clock was set back", 10, true, -60, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebFacts facts;
    facts.sTime = c.sTime;
    facts.samplingRunning = c.running;
    facts.at = QDateTime::fromSecsSinceEpoch(1709626037);
    facts.values[1].value = 21.5f;
    // Without a number readAt stays a null date, which stands for never read; -60 puts it a minute
    // after facts.at.
    if (c.readSecondsAgo) facts.values[1].readAt = facts.at.addSecs(-*c.readSecondsAgo);
    EXPECT_EQ(facts.isCurrent(facts.values[1]), c.current);
    EXPECT_EQ(facts.ageSeconds(facts.values[1]), c.age);
    // Ties the metrics to isCurrent: the sample for V02, which is values[1], is there when the
    // value is current and left out otherwise.
    EXPECT_EQ(MetricsText::of(facts).contains("kelvoras_value{probe=\"V02\""), c.current);
  }
}

TEST(NowJson, ColoursAreCssColours) {
  EXPECT_EQ(NowJson::cssColour(0x0000FF), "#ff0000");
  // The low byte is red and the high byte blue: 0x123456 has blue 12, green 34 and red 56, which
  // gives #563412.
  EXPECT_EQ(NowJson::cssColour(0x123456), "#563412");
  EXPECT_EQ(NowJson::cssColour(Colours::ButtonFace), "#f0f0f0");
}

TEST(MetricsText, EscapesLabelsAndOmitsProbesNotCurrent) {
  const QByteArray text = MetricsText::of(sampleFacts());
  EXPECT_TRUE(text.contains("kelvoras_value{probe=\"V01\",label=\"Boiler \\\"A\\\":\"} 21.7\n"));
  EXPECT_TRUE(text.contains("kelvoras_value{probe=\"V02\",label=\"back\\\\slash\"} -4\n"));
  // A raw line break would end the sample in the middle of its label, so it has to come out as a
  // backslash and an n.
  EXPECT_TRUE(text.contains("kelvoras_value{probe=\"V03\",label=\"two\\nlines\"} 0.001\n"));
  // At 37 s old V04 has no sample at all, while the JSON still shows its 7 with current false.
  EXPECT_FALSE(text.contains("probe=\"V04\""));
  EXPECT_TRUE(text.contains("kelvoras_output_on{output=\"3\",label=\"Pump\"} 1\n"));
  EXPECT_TRUE(text.contains("kelvoras_log_write_failures_total 3\n"));
  EXPECT_TRUE(text.contains("kelvoras_last_reply_timestamp_seconds 1709626032\n"));
  EXPECT_TRUE(text.contains("kelvoras_link_up 0\n"));
  EXPECT_TRUE(text.contains("kelvoras_info{program=\"Probe\",version=\"1.0.0\"} 1\n"));
}

// promtool (Debian's prometheus package) reads the text as Prometheus does.
TEST(MetricsText, PassesPromtool) {
  const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
  ASSERT_FALSE(promtool.isEmpty()) << "promtool is installed by scripts/install-deps.sh";
  // The empty facts try the text before any reply, with no time and no readings; the sample facts
  // add escaped labels and a probe left out.
  for (const WebFacts& facts : {WebFacts{}, sampleFacts()}) {
    QProcess check;
    check.start(promtool, {"check", "metrics"});
    ASSERT_TRUE(check.waitForStarted(10000));
    check.write(MetricsText::of(facts));
    // promtool reads its input to the end, so without this it would wait for more until
    // waitForFinished gave up.
    check.closeWriteChannel();
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().constData()
                                   << check.readAllStandardError().constData();
  }
}

}  // namespace
