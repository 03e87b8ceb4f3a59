// Faults injected into a running program: the panel unplugged and plugged
// back, a full disk under the day file, settings files of junk, and a panel
// that floods the line with unasked V04 answers. The real program runs
// against the simulated panel on a pseudo-terminal, sampling every 10 s
// unless a case says otherwise.
#include "programrun.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// With STime 10 the requests of a period go out 0, 2, 4 and 6 s after its
// V01, and the next period's V01 18 s after it.
constexpr int PeriodMs = 18000;
constexpr int V04AfterV01Ms = 6000;

QString dayFile() { return "ProbeLog/" + QDate::currentDate().toString("yyMMdd") + ".txt"; }

int lineCount(const QByteArray& bytes) { return int(bytes.count("\r\n")); }

// Every line ends in CR LF, and no CR or LF stands anywhere else.
bool allLinesComplete(const QByteArray& bytes) {
  const qsizetype lines = bytes.count("\r\n");
  return (bytes.isEmpty() || bytes.endsWith("\r\n")) && bytes.count('\r') == lines &&
         bytes.count('\n') == lines;
}

// One log line as the program writes it: the time and four values.
bool isLogLine(const QByteArray& line) {
  static const QRegularExpression shape(
      QStringLiteral("^\"\\d\\d:\\d\\d\"(,-?\\d+(\\.\\d+)?){4}\r\n$"));
  return shape.match(QString::fromLatin1(line)).hasMatch();
}

QList<QByteArray> logValues(const QByteArray& line) {
  QList<QByteArray> items = line.trimmed().split(',');
  items.removeFirst();
  return items;
}

// The value a TX answer carried, "V03=25.7\x0d\x0a" -> "25.7".
QByteArray answeredValue(const QByteArray& payload) {
  const qsizetype eq = payload.indexOf('=');
  return payload.mid(eq + 1, payload.indexOf("\\x0d") - eq - 1);
}

bool waitUntilTime(ProgramRun& run, const QDateTime& when) {
  return run.waitUntil([&] { return QDateTime::currentDateTime() >= when; },
                       int(QDateTime::currentDateTime().msecsTo(when)) + 2000);
}

int reportCount(ProgramRun& run, const QByteArray& word) {
  int count = 0;
  for (const QByteArray& line : run.panelReport()) count += line.contains(" " + word);
  return count;
}

// --- The panel unplugged and plugged back ---------------------------------

// After the first logged period the panel's pseudo-terminal goes away (as a
// USB adapter pulled out) and comes back under the same COM1 link while the
// second period's requests are due: the program does not spin on the dead
// port, opens no other device, logs nothing meanwhile, and polling and
// logging resume into the same day file by themselves.
TEST(PanelUnplugged, TheProgramIdlesAndThenResumesIntoTheSameDayFile) {
  ProgramRun run;
  run.writeFile("Probe.ini", ProgramRun::basicSettings(10));
  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());
  ASSERT_TRUE(run.waitUntil(
      [&] { return lineCount(run.readFile(dayFile())) == 1 && run.wire("TX").size() == 4; }, 20000));
  const QDateTime firstV01 = run.wire("RX").first().at;
  const QByteArray logged = run.readFile(dayFile());
  const QString firstDevice = run.panelDevice();
  ASSERT_FALSE(firstDevice.isEmpty());

  run.signalPanel(SIGUSR1);
  ASSERT_TRUE(run.waitUntil([&] { return reportCount(run, "UNPLUGGED") == 1; }, 3000));
  const int requestsBefore = int(run.wire("RX").size());
  const int answersBefore = int(run.wire("TX").size());
  const double cpuBefore = run.programCpuSeconds();
  ASSERT_GE(cpuBefore, 0.0);
  QElapsedTimer unplugged;
  unplugged.start();
  // V01, V02 and V03 of the second period fall due while unplugged; its V04
  // comes after the panel is back.
  ASSERT_TRUE(waitUntilTime(run, firstV01.addMSecs(PeriodMs + V04AfterV01Ms - 1000)));
  const double cpuShare =
      (run.programCpuSeconds() - cpuBefore) / (double(unplugged.elapsed()) / 1000.0);
  std::printf("unplugged for %.1f s: the program used %.1f%% of a core\n",
              double(unplugged.elapsed()) / 1000.0, cpuShare * 100.0);
  EXPECT_TRUE(run.programRunning());
  EXPECT_GE(unplugged.elapsed(), 5000);
  // A port spinning on its error takes a whole core.
  EXPECT_LT(cpuShare, 0.5);
  EXPECT_EQ(run.readFile(dayFile()), logged);
  EXPECT_EQ(run.wire("RX").size(), requestsBefore);
  // The lost port is closed, and the attempts to open it again went to the
  // panel's link alone: no other serial device was opened in its place.
  for (const QString& file : run.programOpenFiles()) {
    EXPECT_NE(file, firstDevice);
    EXPECT_FALSE(file.startsWith(QStringLiteral("/dev/tty"))) << file.toStdString();
  }

  run.signalPanel(SIGUSR2);
  ASSERT_TRUE(run.waitUntil([&] { return reportCount(run, "LINK") == 2; }, 3000));
  // The report of the answer may reach us after the line it led to.
  ASSERT_TRUE(run.waitUntil(
      [&] {
        const QList<ProgramRun::WireEvent> tx = run.wire("TX");
        return lineCount(run.readFile(dayFile())) == 2 && tx.size() > answersBefore &&
               tx.last().payload.startsWith("V04=");
      },
      8000))
      << "requests after the replug: " << run.wire("RX").size() - requestsBefore;
  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  ASSERT_GT(rx.size(), requestsBefore);
  EXPECT_EQ(rx.last().payload, QByteArray("V04\\x0d"));
  const QByteArray now = run.readFile(dayFile());
  ASSERT_TRUE(now.startsWith(logged));
  EXPECT_TRUE(isLogLine(now.mid(logged.size()))) << now.mid(logged.size()).constData();
  EXPECT_EQ(logValues(now.mid(logged.size())).last(), answeredValue(run.wire("TX").last().payload));
  EXPECT_TRUE(run.programRunning());
}

// --- A full disk under the day file ----------------------------------------

// A tmpfs of a few pages mounted as the log folder, or (where mounting is
// not permitted) the day file linked to /dev/full, which fails every write.
struct FullDiskCase {
  const char* name;
  bool tmpfs;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {
protected:
  void TearDown() override {
    run.stop();
    if (!m_mountPoint.isEmpty()) ::umount2(m_mountPoint.constData(), MNT_DETACH);
  }

  // Mounts a 64 kB tmpfs on the log folder; the reason when it cannot.
  QString mountTmpfs() {
    const QByteArray folder = QFile::encodeName(run.path("ProbeLog"));
    if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
      return QString::fromLocal8Bit(std::strerror(errno));
    m_mountPoint = folder;
    return {};
  }

  // Fills the day file up to a few bytes below the end of its last block
  // and the rest of the file system with ballast, so that the program's
  // next line can store only a part of itself. Returns the day file.
  QByteArray fillTmpfs() {
    struct statvfs fs {};
    if (::statvfs(m_mountPoint.constData(), &fs) != 0) return {};
    constexpr qsizetype Slack = 10;  // less than any log line
    const qsizetype size = qsizetype(fs.f_bsize) - Slack;
    // Complete log lines, the last one's V04 lengthened with zeros to fit.
    const QByteArray line = "\"00:00\",20.5,21.5,22.5,23.5\r\n";
    QByteArray bytes = line.repeated(size / line.size() - 1);
    QByteArray last = line;
    last.insert(last.size() - 2, QByteArray(size - bytes.size() - line.size(), '0'));
    bytes += last;
    run.writeFile(dayFile(), bytes);

    QFile ballast(run.path("ProbeLog/ballast"));
    if (!ballast.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return {};
    const QByteArray block(qsizetype(fs.f_bsize), 'x');
    while (ballast.write(block) > 0) {
    }
    return bytes;
  }

  bool fileSystemFull() const {
    struct statvfs fs {};
    return ::statvfs(m_mountPoint.constData(), &fs) == 0 && fs.f_bavail == 0;
  }

  ProgramRun run;

private:
  QByteArray m_mountPoint;
};

TEST_P(FullDisk, NoTornLineAndTheNextPeriodLogsOnceThereIsSpace) {
  const FullDiskCase& c = GetParam();
  run.writeFile("Probe.ini", ProgramRun::basicSettings(10));
  ASSERT_TRUE(QDir().mkpath(run.path("ProbeLog")));
  QByteArray before;
  if (c.tmpfs) {
    const QString refused = mountTmpfs();
    if (!refused.isEmpty())
      GTEST_SKIP() << "cannot mount a tmpfs here (" << refused.toStdString()
                   << "); the /dev/full case stands in for it";
    before = fillTmpfs();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(run.readFile(dayFile()), before);
    ASSERT_TRUE(fileSystemFull());
  } else {
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), run.path(dayFile())));
  }
  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());

  // The first period's line meets the full disk; the next period's V01
  // shows that polling went on.
  ASSERT_TRUE(run.waitUntil([&] { return run.wire("RX").size() >= 5; }, 30000));
  EXPECT_TRUE(run.programRunning());
  ASSERT_GE(run.wire("TX").size(), 4);
  if (c.tmpfs) {
    EXPECT_EQ(run.readFile(dayFile()), before);
    ASSERT_TRUE(QFile::remove(run.path("ProbeLog/ballast")));
  } else {
    EXPECT_EQ(QFileInfo(run.path(dayFile())).symLinkTarget(), QStringLiteral("/dev/full"));
    ASSERT_TRUE(QFile::remove(run.path(dayFile())));
  }

  // With space again the second period's V04 appends one whole line.
  ASSERT_TRUE(run.waitUntil(
      [&] { return lineCount(run.readFile(dayFile())) == lineCount(before) + 1 && run.wire("TX").size() == 8; },
      15000));
  const QByteArray after = run.readFile(dayFile());
  ASSERT_TRUE(after.startsWith(before));
  EXPECT_TRUE(allLinesComplete(after));
  const QByteArray added = after.mid(before.size());
  ASSERT_TRUE(isLogLine(added)) << added.constData();
  const QList<ProgramRun::WireEvent> tx = run.wire("TX");
  ASSERT_EQ(tx.size(), 8);
  QList<QByteArray> answered;
  for (int i = 4; i < 8; ++i) answered.append(answeredValue(tx[i].payload));
  EXPECT_EQ(logValues(added), answered);
  EXPECT_TRUE(run.programRunning());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FullDisk,
                         ::testing::Values(FullDiskCase{"tmpfs", true}, FullDiskCase{"dev_full", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Settings files of junk ---------------------------------------------

// Neither settings file is written by reading it: a file that cannot be read
// gives the defaults, STime 300 (so V01 five ticks after the start) and port
// 1 without an address, which is the simulator's COM1 link.
struct JunkCase {
  const char* name;
  const char* file;
  QByteArray bytes;
};

void PrintTo(const JunkCase& c, std::ostream* os) { *os << c.file << ' ' << c.name; }

QByteArray binaryBytes() {
  QRandomGenerator random(20240305);
  QByteArray bytes(4096, Qt::Uninitialized);
  for (char& c : bytes) c = char(random.bounded(256));
  return bytes;
}

// A settings line of a megabyte. Read whole it would set STime 7 (V01 after
// two ticks) or port 7 (no port at all), so the first V01 tells whether it
// was refused.
QByteArray megabyteLine() {
  return "7,\"" + QByteArray(1 << 20, 'x') + "\",\"1\",\"\"\r\n"
         "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\"\r\n";
}

std::vector<JunkCase> junkCases() {
  std::vector<JunkCase> cases;
  for (const char* file : {"Probe.ini", "ProbePanel1.ini"}) {
    cases.push_back({"junk", file, "[Settings]\r\nSTime=10\r\nPort=COM1\r\n"});
    cases.push_back({"binary", file, binaryBytes()});
    cases.push_back({"nul_bytes", file, QByteArray(4096, '\0')});
    cases.push_back({"megabyte_line", file, megabyteLine()});
  }
  return cases;
}

class JunkSettings : public ::testing::TestWithParam<JunkCase> {};

TEST_P(JunkSettings, TheProgramRunsOnDefaultsAndLeavesTheFilesAlone) {
  const JunkCase& c = GetParam();
  const QString other = QString::fromLatin1(c.file) == QStringLiteral("Probe.ini")
                            ? QStringLiteral("ProbePanel1.ini")
                            : QStringLiteral("Probe.ini");
  ProgramRun run;
  run.writeFile(c.file, c.bytes);
  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());

  ASSERT_TRUE(run.waitUntil([&] { return !run.wire("RX").isEmpty(); }, 12000))
      << "no request; the program is " << (run.programRunning() ? "running" : "gone");
  const ProgramRun::WireEvent first = run.wire("RX").first();
  EXPECT_EQ(first.payload, QByteArray("V01\\x0d"));
  const double firstAfter = double(run.programStarted().msecsTo(first.at)) / 1000.0;
  EXPECT_GT(firstAfter, 4.0);
  EXPECT_LT(firstAfter, 8.0);
  run.waitUntil([] { return false; }, 1000);
  EXPECT_TRUE(run.programRunning());
  EXPECT_EQ(run.readFile(c.file), c.bytes);
  EXPECT_FALSE(QFile::exists(run.path(other)));
}

INSTANTIATE_TEST_SUITE_P(Files, JunkSettings, ::testing::ValuesIn(junkCases()), [](const auto& info) {
  return QString::fromLatin1(info.param.file).remove(".ini").toStdString() + "_" + info.param.name;
});

// --- A panel flooding unasked V04 answers -----------------------------------

// Opens a terminal device and reads away whatever waits in it.
QByteArray drain(const QString& device) {
  const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  QByteArray taken;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) taken.append(buffer, n);
  ::close(fd);
  return taken;
}

// The values of the V04 answers the panel reported, in order.
QList<QByteArray> answeredV04(ProgramRun& run) {
  QList<QByteArray> values;
  for (const ProgramRun::WireEvent& e : run.wire("TX"))
    if (e.payload.startsWith("V04=")) values.append(answeredValue(e.payload));
  return values;
}

// The panel sends an unasked V04 answer every 20 ms for more than ten
// seconds, around the program's first period. The program keeps its
// requests on their ticks, and logs one line per answer, in order.
TEST(UnaskedAnswers, AFloodIsLoggedAnswerByAnswerWhilePollingKeepsItsTicks) {
  ProgramRun run;
  run.writeFile("Probe.ini", ProgramRun::basicSettings(10));
  ASSERT_TRUE(run.startPanel({"--unasked-v04", "20"}));
  // The flood starts with the panel: it is held until the program has its
  // port open, and what it sent to nobody is taken off the line.
  run.signalPanel(SIGSTOP);
  run.waitUntil([] { return false; }, 200);
  const QString device = run.panelDevice();
  ASSERT_FALSE(device.isEmpty());
  const int sentToNobody = int(drain(device).count("V04="));
  ASSERT_TRUE(run.startProgram());
  ASSERT_TRUE(run.waitUntil([&] { return run.programOpenFiles().contains(device); }, 5000));
  const double cpuBefore = run.programCpuSeconds();
  run.signalPanel(SIGCONT);
  QElapsedTimer flood;
  flood.start();
  ASSERT_TRUE(run.waitUntil([&] { return run.wire("RX").size() >= 4 && flood.elapsed() >= 10000; },
                            20000));
  run.waitUntil([] { return false; }, 500);  // the answer to V04
  run.signalPanel(SIGSTOP);
  const double floodSeconds = double(flood.elapsed()) / 1000.0;
  const double cpuShare = (run.programCpuSeconds() - cpuBefore) / floodSeconds;

  // Once the line is quiet the day file stops growing.
  QByteArray logged = run.readFile(dayFile());
  QElapsedTimer quiet;
  quiet.start();
  run.waitUntil(
      [&] {
        const QByteArray now = run.readFile(dayFile());
        if (now != logged) {
          logged = now;
          quiet.restart();
        }
        return quiet.elapsed() > 1500;
      },
      15000);
  // Ending the panel prints the report of an answer its stop may have cut.
  run.signalPanel(SIGTERM);
  run.signalPanel(SIGCONT);
  ASSERT_TRUE(run.stopPanel());
  const QList<QByteArray> answered = answeredV04(run).mid(sentToNobody);

  EXPECT_TRUE(allLinesComplete(logged));
  QList<QByteArray> loggedV04;
  for (const QByteArray& line : logged.split('\n')) {
    if (line.isEmpty()) continue;
    ASSERT_TRUE(isLogLine(line + "\n")) << line.constData();
    loggedV04.append(logValues(line).last());
  }
  std::printf("flood of %.1f s: %lld V04 answers sent, %lld lines logged; the program used %.0f%% of a core\n",
              floodSeconds, qint64(answered.size()), qint64(loggedV04.size()), cpuShare * 100.0);
  EXPECT_GT(loggedV04.size(), 300);
  // Every line comes from its own answer, in the order sent; only answers
  // sent while the panel was being ended may be missing.
  ASSERT_LE(loggedV04.size(), answered.size());
  EXPECT_EQ(loggedV04, answered.mid(0, loggedV04.size()));
  EXPECT_LE(answered.size() - loggedV04.size(), 3);

  // The requests kept their ticks: V01 five ticks after the start, the
  // others two ticks apart.
  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  ASSERT_EQ(rx.size(), 4);
  const double firstAfter = double(run.programStarted().msecsTo(rx[0].at)) / 1000.0;
  EXPECT_GT(firstAfter, 4.0);
  EXPECT_LT(firstAfter, 8.0);
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rx[i].payload, "V0" + QByteArray::number(i + 1) + "\\x0d");
    EXPECT_NEAR(double(rx[i - 1].at.msecsTo(rx[i].at)) / 1000.0, 2.0, 1.0);
  }
  EXPECT_TRUE(run.programRunning());
}

}  // namespace
