// Faults injected into a running program: the panel unplugged and plugged
// back, a full disk under the day file, settings files of junk, and a panel
// that floods the line with unasked V04 answers. The real program runs
// against the simulated panel on a pseudo-terminal, sampling every 10 s
// unless a case says otherwise. The log is read from all its day files, so
// a run may cross midnight.
#include "probeschedule.h"
#include "testsupport/programrun.h"
#include "testsupport/settingsfiles.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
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
  run.writeFile("Probe.ini", basicSettingsFile(10));
  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());
  ASSERT_TRUE(run.waitUntil([&] { return lineCount(run.logBytes()) >= 1 && run.wire("TX").size() >= 4; }));
  const QDateTime firstV01 = run.wire("RX").first().at;
  const QByteArray logged = run.logBytes();
  const int linesBefore = lineCount(logged);
  const QString firstDevice = run.panelDevice();
  ASSERT_FALSE(firstDevice.isEmpty());

  run.signalPanel(SIGUSR1);
  ASSERT_TRUE(run.waitUntil([&] { return reportCount(run, "UNPLUGGED") == 1; }));
  const int requestsBefore = int(run.wire("RX").size());
  const int answersBefore = int(run.wire("TX").size());
  const double cpuBefore = run.programCpuSeconds();
  ASSERT_GE(cpuBefore, 0.0);
  QElapsedTimer unplugged;
  unplugged.start();
  // V01, V02 and V03 of the second period fall due while unplugged (on a
  // loaded machine the ticks may come later, and fewer of them fall in);
  // its V04 comes after the panel is back.
  ASSERT_TRUE(ProgramRun::waitUntilTime(firstV01.addMSecs(PeriodMs + V04AfterV01Ms - 1000)));
  const double cpuShare =
      (run.programCpuSeconds() - cpuBefore) / (double(unplugged.elapsed()) / 1000.0);
  std::printf("unplugged for %.1f s: the program used %.1f%% of a core\n",
              double(unplugged.elapsed()) / 1000.0, cpuShare * 100.0);
  EXPECT_TRUE(run.programRunning());
  EXPECT_GE(unplugged.elapsed(), 5000);
  // A port spinning on its error takes a whole core, or as much of one as a
  // loaded machine gives it: load can only make this share smaller.
  EXPECT_LT(cpuShare, 0.5);
  EXPECT_EQ(run.logBytes(), logged);
  EXPECT_EQ(run.wire("RX").size(), requestsBefore);
  // The lost port is closed, and the attempts to open it again went to the
  // panel's link alone: no other serial device was opened in its place.
  for (const QString& file : run.programOpenFiles()) {
    EXPECT_NE(file, firstDevice);
    EXPECT_FALSE(file.startsWith(QStringLiteral("/dev/tty"))) << file.toStdString();
  }

  run.signalPanel(SIGUSR2);
  ASSERT_TRUE(run.waitUntil([&] { return reportCount(run, "LINK") == 2; }));
  // The report of the answer may reach us after the line it led to.
  ASSERT_TRUE(run.waitUntil([&] {
    const QList<ProgramRun::WireEvent> tx = run.wire("TX");
    return lineCount(run.logBytes()) == linesBefore + 1 && tx.size() > answersBefore &&
           tx.last().payload.startsWith("V04=");
  })) << "requests after the replug: " << run.wire("RX").size() - requestsBefore;
  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  ASSERT_GT(rx.size(), requestsBefore);
  EXPECT_EQ(rx.last().payload, QByteArray("V04\\x0d"));
  const QByteArray now = run.logBytes();
  ASSERT_TRUE(now.startsWith(logged));
  EXPECT_TRUE(isLogLine(now.mid(logged.size()))) << now.mid(logged.size()).constData();
  EXPECT_EQ(logValues(now.mid(logged.size())).last(),
            ProgramRun::answeredValue(run.wire("TX").last().payload));
  EXPECT_TRUE(run.programRunning());

  // The journal: the start, the settings and the port, then the loss and
  // the return once each, however many requests met the lost port; the
  // stop last.
  run.stop();
  const QList<QByteArray> journal = run.programMessages();
  ASSERT_FALSE(journal.isEmpty());
  // Qt's own warnings of its start may come first.
  const auto start = std::find_if(journal.begin(), journal.end(), [&](const QByteArray& line) {
    return line.startsWith("info: KelvoraS ") &&
           line.endsWith(" started as Probe in " + QFile::encodeName(run.folder()));
  });
  EXPECT_NE(start, journal.end());
  EXPECT_EQ(run.programMessageCount(" started as Probe in "), 1);
  EXPECT_EQ(run.programMessageCount("info: Settings read from " + QFile::encodeName(run.path("Probe.ini"))), 1);
  EXPECT_EQ(run.programMessageCount("info: Settings: no " + QFile::encodeName(run.path("ProbePanel1.ini")) +
                                    "; defaults taken"),
            1);
  EXPECT_EQ(run.programMessageCount("info: Port COM1 opened on "), 1);
  EXPECT_EQ(run.programMessageCount("info: Web view off: no ProbeWeb.ini"), 1);
  EXPECT_EQ(run.programMessageCount("warning: Port COM1 lost: the device is gone; opened again when it is back"), 1);
  EXPECT_EQ(run.programMessageCount("info: Port COM1 back on "), 1);
  EXPECT_EQ(run.programMessageCount("info: Stop asked by SIGTERM"), 1);
  EXPECT_EQ(journal.last(), QByteArray("info: Stopped"));
}

// The simulator's help names the signals that unplug and plug it.
TEST(PanelSimulator, HelpNamesTheSignalsThatUnplugAndPlugIt) {
  QProcess sim;
  sim.start(QStringLiteral(KELVORAS_BINARY_DIR "/panelsim"), {QStringLiteral("--help")});
  ASSERT_TRUE(sim.waitForFinished(ProgramRun::LoadedTimeoutMs));
  const QByteArray help = sim.readAllStandardOutput();
  EXPECT_TRUE(help.contains("SIGUSR1          unplug")) << help.constData();
  EXPECT_TRUE(help.contains("SIGUSR2          plug the same device in again")) << help.constData();
  EXPECT_TRUE(help.contains("SIGTERM, SIGINT  remove the link and end")) << help.constData();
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

  // Fills today's day file up to a few bytes below the end of its last block
  // and the rest of the file system with ballast, so that the program's
  // next line can store only a part of itself (and a line in the next day's
  // file none). Returns the day file.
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
    run.writeFile(dayFile(0), bytes);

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
  run.writeFile("Probe.ini", basicSettingsFile(10));
  ASSERT_TRUE(QDir().mkpath(run.path("ProbeLog")));
  QByteArray before;
  if (c.tmpfs) {
    const QString refused = mountTmpfs();
    if (!refused.isEmpty())
      GTEST_SKIP() << "cannot mount a tmpfs here (" << refused.toStdString()
                   << "); the /dev/full case stands in for it";
    before = fillTmpfs();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(run.logBytes(), before);
    ASSERT_TRUE(fileSystemFull());
  } else {
    for (int day : {0, 1}) ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), run.path(dayFile(day))));
  }
  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());

  // The first period's line meets the full disk; the next period's V01
  // shows that polling went on.
  ASSERT_TRUE(run.waitUntil([&] { return run.wire("RX").size() >= 5; }));
  EXPECT_TRUE(run.programRunning());
  ASSERT_GE(run.answered("V04").size(), 1);
  EXPECT_EQ(run.logBytes(), before);
  if (c.tmpfs) {
    ASSERT_TRUE(QFile::remove(run.path("ProbeLog/ballast")));
  } else {
    for (int day : {0, 1}) {
      EXPECT_EQ(QFileInfo(run.path(dayFile(day))).symLinkTarget(), QStringLiteral("/dev/full"));
      ASSERT_TRUE(QFile::remove(run.path(dayFile(day))));
    }
  }

  // With space again the second period's V04 appends one whole line, and
  // every later V04 answer one more.
  ASSERT_TRUE(run.waitUntil([&] { return lineCount(run.logBytes()) > lineCount(before); }));
  const QByteArray after = run.logBytes();
  ASSERT_TRUE(
      run.waitUntil([&] { return run.answered("V04").size() >= 1 + lineCount(after) - lineCount(before); }));
  ASSERT_TRUE(after.startsWith(before));
  EXPECT_TRUE(allLinesComplete(after));
  const QByteArray added = after.mid(before.size()).split('\n').first() + '\n';
  ASSERT_TRUE(isLogLine(added)) << added.constData();
  const QList<ProgramRun::WireEvent> tx = run.wire("TX");
  ASSERT_GE(tx.size(), 8);
  QList<QByteArray> answered;
  for (int i = 4; i < 8; ++i) answered.append(ProgramRun::answeredValue(tx[i].payload));
  EXPECT_EQ(logValues(added), answered);
  EXPECT_TRUE(run.programRunning());
  // The journal tells the first lost line and the first written again, once
  // each, whatever the periods between.
  EXPECT_TRUE(run.waitUntil([&] { return run.programMessageCount("info: Log written again to ") == 1; }));
  EXPECT_EQ(run.programMessageCount("warning: Log line of "), 1);
  EXPECT_EQ(run.programMessageCount(" could not be written to "), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FullDisk,
                         ::testing::Values(FullDiskCase{"tmpfs", true}, FullDiskCase{"dev_full", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Settings files of junk ---------------------------------------------

// Neither settings file is written by reading it: a file that cannot be read
// gives the defaults, STime 300 and port 1 without an address, which is the
// simulator's COM1 link, so a whole period is polled and logged.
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

// A settings line of a megabyte. Read whole it would set port 7 (no port at
// all), so the first V01 tells whether it was refused; or STime 7, which the
// basic settings file's own tests rule out.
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

  // The first period polled and logged: the program runs on.
  ASSERT_TRUE(run.waitUntil([&] { return lineCount(run.logBytes()) >= 1; }))
      << run.wire("RX").size() << " requests; the program is " << (run.programRunning() ? "running" : "gone");
  // The panel's report of the requests may reach us after the line.
  ASSERT_TRUE(run.waitUntil([&] { return run.wire("RX").size() >= 4; }));
  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(rx[k - 1].payload, "V0" + QByteArray::number(k) + "\\x0d");
  EXPECT_TRUE(run.programRunning());
  EXPECT_EQ(run.readFile(c.file), c.bytes);
  EXPECT_FALSE(QFile::exists(run.path(other)));
  // The journal says why each file's defaults were taken.
  EXPECT_EQ(run.programMessageCount("warning: Settings: " + QFile::encodeName(run.path(c.file)) +
                                    " cannot be read whole (it ends early, or holds what is no record line); "
                                    "defaults taken"),
            1);
  EXPECT_EQ(run.programMessageCount("info: Settings: no " + QFile::encodeName(run.path(other)) + "; defaults taken"),
            1);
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

// The panel sends an unasked V04 answer every 20 ms, around the program's
// first period, until it has sent more than 300 and the program has asked for
// all four values. Polling goes on through the flood, in order, and every
// answer is logged as its own line, in the order sent.
TEST(UnaskedAnswers, AFloodIsLoggedAnswerByAnswerWhilePollingGoesOn) {
  constexpr int FloodAnswers = 300;
  ProgramRun run;
  run.writeFile("Probe.ini", basicSettingsFile(10));
  ASSERT_TRUE(run.startPanel({"--unasked-v04", "20"}));
  // The flood starts with the panel: it is held until the program has its
  // port open, and what it sent to nobody is taken off the line.
  ASSERT_TRUE(run.pausePanel());
  const QString device = run.panelDevice();
  ASSERT_FALSE(device.isEmpty());
  const int sentToNobody = int(drain(device).count("V04="));
  ASSERT_TRUE(run.startProgram());
  ASSERT_TRUE(run.waitUntil([&] { return run.programOpenFiles().contains(device); }));
  const double cpuBefore = run.programCpuSeconds();
  run.continuePanel();
  QElapsedTimer flood;
  flood.start();
  ASSERT_TRUE(run.waitUntil([&] {
    return run.wire("RX").size() >= 4 && run.answered("V04").size() - sentToNobody > FloodAnswers;
  })) << run.wire("RX").size() << " requests, " << run.answered("V04").size() - sentToNobody << " answers";
  ASSERT_TRUE(run.pausePanel());
  const double floodSeconds = double(flood.elapsed()) / 1000.0;
  const double cpuShare = (run.programCpuSeconds() - cpuBefore) / floodSeconds;

  // With the panel still, the program catches up with every answer it was
  // sent: one may have gone out without its report yet, so at least as many
  // lines as reported answers.
  const qsizetype reported = run.answered("V04").size() - sentToNobody;
  ASSERT_TRUE(run.waitUntil([&] { return lineCount(run.logBytes()) >= reported; }))
      << lineCount(run.logBytes()) << " lines for " << reported << " answers";
  const QByteArray logged = run.logBytes();
  // Ending the panel prints the report of an answer its stop may have cut.
  run.signalPanel(SIGTERM);
  run.continuePanel();
  ASSERT_TRUE(run.stopPanel());
  const QList<QByteArray> answered = run.answered("V04").mid(sentToNobody);

  EXPECT_TRUE(allLinesComplete(logged));
  QList<QByteArray> loggedV04;
  for (const QByteArray& line : logged.split('\n')) {
    if (line.isEmpty()) continue;
    ASSERT_TRUE(isLogLine(line + "\n")) << line.constData();
    loggedV04.append(logValues(line).last());
  }
  std::printf("flood of %.1f s: %lld V04 answers sent, %lld lines logged; the program used %.0f%% of a core\n",
              floodSeconds, qint64(answered.size()), qint64(loggedV04.size()), cpuShare * 100.0);
  // Every line comes from its own answer, in the order sent. Missing from the
  // lines read: at most the answer sent, unreported, as the panel stopped,
  // and one sent as it was ended.
  ASSERT_LE(loggedV04.size(), answered.size());
  EXPECT_EQ(loggedV04, answered.mid(0, loggedV04.size()));
  EXPECT_LE(answered.size() - loggedV04.size(), 2);

  // The requests went on through the flood, in order.
  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  ASSERT_GE(rx.size(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rx[i].payload, "V0" + QByteArray::number(i + 1) + "\\x0d");
  }
  EXPECT_TRUE(run.programRunning());
}

}  // namespace
