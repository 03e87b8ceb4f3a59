// The real program against the simulated panel on a pseudo-terminal.
#include "programrun.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QByteArray BasicSettings10s =
    "10,\"\",\"Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN\"\r\n"
    "\"MyLabel1:\",\"MyLabel2:\",\"MyLabel3:\",\"MyLabel4:\"\r\n";

QByteArray panelSettingsWithId(const QByteArray& id) {
  return "\"1\",\"9600\",\"" + id + "\",\"Panel1 label:\"\r\n"
         "\"LabelOut1\",\"LabelOut2\",\"LabelOut3\",\"LabelOut4\",\"LabeLOut5\",\"LabelOut6\","
         "\"LabelOut7\",\"LabelOut8\"\r\n";
}

double secondsBetween(const QDateTime& from, const QDateTime& to) {
  return double(from.msecsTo(to)) / 1000.0;
}

// The value a TX answer carried, "V03=25.7\x0d\x0a" -> "25.7".
QByteArray answeredValue(const QByteArray& payload) {
  const qsizetype eq = payload.indexOf('=');
  const qsizetype end = payload.indexOf("\\x0d");
  return payload.mid(eq + 1, end - eq - 1);
}

struct AddressCase {
  const char* name;
  QByteArray id;
};

class SamplingOnTheWire : public ::testing::TestWithParam<AddressCase> {};

// With STime 10: V01 five ticks after start, V02..V04 two seconds apart, the
// next V01 18 seconds after the first; every command exactly ID, command, CR;
// one log line per completed period, byte for byte from the answers.
TEST_P(SamplingOnTheWire, PollsOncePerPeriodAndLogsEveryPeriod) {
  const QByteArray id = GetParam().id;
  ProgramRun run;
  run.writeFile("Probe.ini", BasicSettings10s);
  if (!id.isEmpty()) run.writeFile("ProbePanel1.ini", panelSettingsWithId(id));
  ASSERT_TRUE(run.startPanel(id.isEmpty() ? QStringList{} : QStringList{"--id", QString::fromLatin1(id)}));
  ASSERT_TRUE(run.startProgram());

  // Two periods: 4 requests each, the second V04 answered.
  ASSERT_TRUE(run.waitUntil([&] { return run.wire("TX").size() >= 8; }, 45000))
      << "the panel saw " << run.wire("RX").size() << " requests";
  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  ASSERT_GE(rx.size(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rx[i].payload, id + "V0" + QByteArray::number(i % 4 + 1) + "\\x0d");
  }
  const double firstRequest = secondsBetween(run.programStarted(), rx[0].at);
  EXPECT_GT(firstRequest, 4.0);
  EXPECT_LT(firstRequest, 8.0);
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(secondsBetween(rx[i - 1].at, rx[i].at), 2.0, 0.5);
  }
  EXPECT_NEAR(secondsBetween(rx[0].at, rx[4].at), 18.0, 0.8);

  // The second period's line is on disk once its V04 answer was handled.
  const QString dayFile = "ProbeLog/" + QDate::currentDate().toString("yyMMdd") + ".txt";
  ASSERT_TRUE(run.waitUntil([&] { return run.readFile(dayFile).count("\r\n") >= 2; }, 5000));
  const QList<ProgramRun::WireEvent> tx = run.wire("TX");
  const QList<QByteArray> lines = run.readFile(dayFile).split('\n');
  for (int period = 0; period < 2; ++period) {
    SCOPED_TRACE(period);
    QByteArray values;
    for (int k = 0; k < 4; ++k) values += "," + answeredValue(tx[period * 4 + k].payload);
    const QByteArray line = lines[period] + "\n";
    const QRegularExpression shape(QStringLiteral("^\"(\\d\\d:\\d\\d)\"(,.*)\r\n$"));
    const QRegularExpressionMatch m = shape.match(QString::fromLatin1(line));
    ASSERT_TRUE(m.hasMatch()) << line.constData();
    EXPECT_EQ(m.captured(2).toLatin1(), values);
    const QDateTime answered = tx[period * 4 + 3].at;
    EXPECT_TRUE(m.captured(1) == answered.toString("hh:mm") ||
                m.captured(1) == answered.addSecs(60).toString("hh:mm"))
        << line.constData();
  }
}

INSTANTIATE_TEST_SUITE_P(Addresses, SamplingOnTheWire,
                         ::testing::Values(AddressCase{"no_address", ""}, AddressCase{"address_A", "A"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading the settings at start-up never writes them: both files come only
// from a save.
TEST(StartUp, CreatesNoSettingsFile) {
  ProgramRun run;
  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());
  run.waitUntil([] { return false; }, 3000);
  EXPECT_TRUE(run.programRunning());
  EXPECT_FALSE(QFile::exists(run.path("Probe.ini")));
  EXPECT_FALSE(QFile::exists(run.path("ProbePanel1.ini")));
}

}  // namespace
