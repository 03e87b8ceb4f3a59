// The real program against the simulated panel on a pseudo-terminal. These
// check what goes over the wire and into the log, in order and in number;
// the exact ticks of the schedule are checked on fake timers (the sampling
// cycle's tests and the wiring's), not against a loaded machine's clock.
#include "testsupport/programrun.h"
#include "testsupport/settingsfiles.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct AddressCase {
  const char* name;
  QByteArray id;
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class SamplingOnTheWire : public ::testing::TestWithParam<AddressCase> {};

// With STime 10, two periods and more: the requests V01..V04 go out in this
// order period after period, each exactly ID, command, CR, and each is
// answered before the next; every V04 answer gives one log line, byte for
// byte from the period's four answers, with the minute it was handled.
TEST_P(SamplingOnTheWire, PollsInOrderAndLogsEveryPeriod) {
  const QByteArray id = GetParam().id;
  ProgramRun run;
  run.writeFile("Probe.ini", basicSettingsFile(10));
  if (!id.isEmpty()) {
    PanelSettings addressed;
    addressed.ID = QString::fromLatin1(id);
    run.writeFile("ProbePanel1.ini", panelSettingsFile(addressed));
  }
  ASSERT_TRUE(run.startPanel(id.isEmpty() ? QStringList{} : QStringList{"--id", QString::fromLatin1(id)}));
  ASSERT_TRUE(run.startProgram());

  ASSERT_TRUE(run.waitUntil([&] { return run.logLines().size() >= 2; }))
      << "the panel saw " << run.wire("RX").size() << " requests";
  // The lines as they stand, then the answers they came from: an answer is
  // reported just after it went out, so the report may follow the line.
  const QList<ProgramRun::LogLine> lines = run.logLines();
  const QDateTime linesRead = QDateTime::currentDateTime();
  ASSERT_TRUE(run.waitUntil([&] { return run.answered(id + "V04").size() >= lines.size(); }));
  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  const QList<ProgramRun::WireEvent> tx = run.wire("TX");

  // Every logged period's four requests, in order, each answered.
  const qsizetype requests = 4 * lines.size();
  ASSERT_GE(rx.size(), requests);
  ASSERT_GE(tx.size(), requests);
  for (qsizetype i = 0; i < requests; ++i) {
    SCOPED_TRACE(i);
    const QByteArray command = "V0" + QByteArray::number(i % 4 + 1);
    EXPECT_EQ(rx[i].payload, id + command + "\\x0d");
    EXPECT_TRUE(tx[i].payload.startsWith(id + command + "=")) << tx[i].payload.constData();
    EXPECT_LE(rx[i].at, tx[i].at);
  }

  const QRegularExpression shape(QStringLiteral("^\"(\\d\\d:\\d\\d)\"(,.*)\r\n$"));
  for (qsizetype period = 0; period < lines.size(); ++period) {
    SCOPED_TRACE(period);
    QByteArray values;
    for (int k = 0; k < 4; ++k) values += "," + ProgramRun::answeredValue(tx[period * 4 + k].payload);
    const QRegularExpressionMatch m = shape.match(QString::fromLatin1(lines[period].text));
    ASSERT_TRUE(m.hasMatch()) << lines[period].text.constData();
    EXPECT_EQ(m.captured(2).toLatin1(), values);
    // Written in the minute the V04 answer came in (the panel stamps its
    // report just after the answer went out, so the program may be a little
    // earlier), and before the log was read.
    QDateTime written(lines[period].day, QTime::fromString(m.captured(1), QStringLiteral("HH:mm")));
    const QDateTime answered = tx[period * 4 + 3].at;
    // Midnight between reading the date and the time puts 00:00 into the
    // day before's file.
    if (written.time() == QTime(0, 0) && written.daysTo(answered) == 1) written = written.addDays(1);
    EXPECT_GT(written, answered.addSecs(-61)) << lines[period].text.constData();
    EXPECT_LE(written, linesRead) << lines[period].text.constData();
  }
}

INSTANTIATE_TEST_SUITE_P(Addresses, SamplingOnTheWire,
                         ::testing::Values(AddressCase{"no_address", ""}, AddressCase{"address_A", "A"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading the settings at start-up never writes them: both files come only
// from a save. The first request shows that start-up has run to its end
// (settings read, windows made, port opened).
TEST(StartUp, CreatesNoSettingsFile) {
  ProgramRun run;
  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());
  ASSERT_TRUE(run.waitUntil([&] { return !run.wire("RX").isEmpty(); }))
      << "no request; the program is " << (run.programRunning() ? "running" : "gone");
  EXPECT_EQ(run.wire("RX").first().payload, QByteArray("V01\\x0d"));
  EXPECT_TRUE(run.programRunning());
  EXPECT_FALSE(QFile::exists(run.path("Probe.ini")));
  EXPECT_FALSE(QFile::exists(run.path("ProbePanel1.ini")));
}

}  // namespace
