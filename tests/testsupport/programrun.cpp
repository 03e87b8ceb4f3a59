/*
 * Runs the program and the panel simulator as two child processes around one temporary folder, and
 * reads back what they leave there, on their output channels and in /proc. The output is gathered
 * in buffers that only grow, so each query parses them from the start and finds the earlier lines
 * again. The device name and the wire events come from the simulator's report lines, and the
 * answered values from those events.
 */
#include "testsupport/programrun.h"

#include "testsupport/files.h"
#include "testsupport/waituntil.h"

#include <QFile>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ProgramRun::ProgramRun() {
  QObject::connect(&m_program, &QProcess::readyReadStandardError, &m_program, [this] { takeProgramErrors(); });
}

// The processes must end here, while all members still exist: m_programErrors is declared after
// m_program and so is destroyed first, yet the error handler appends to it.
ProgramRun::~ProgramRun() { stop(); }

void ProgramRun::stop() {
  // A process that is not running is passed over, so a second stop does no harm. A panel still
  // paused does not act on SIGTERM and goes only with the kill.
  for (QProcess* p : {&m_program, &m_panel}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->terminate();
    if (!p->waitForFinished(3000)) {
      p->kill();
      p->waitForFinished(3000);
    }
  }
  takeProgramErrors();
}

void ProgramRun::takeProgramErrors() {
  // Reading takes the bytes out of the process object, so each is passed on and kept once, whether
  // the signal or a query asks first.
  const QByteArray bytes = m_program.readAllStandardError();
  if (bytes.isEmpty()) return;
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
  m_programErrors += bytes;
}

QList<QByteArray> ProgramRun::programMessages() {
  takeProgramErrors();
  QList<QByteArray> lines = m_programErrors.split('\n');
  lines.removeLast();  // empty, or a line still being written
  return lines;
}

int ProgramRun::programMessageCount(const QByteArray& text) {
  int count = 0;
  // A line counts once, however often it holds the text.
  for (const QByteArray& line : programMessages()) count += line.contains(text);
  return count;
}

void ProgramRun::writeFile(const QString& name, const QByteArray& bytes) const {
  ::writeFile(path(name), bytes);
}

QByteArray ProgramRun::readFile(const QString& name) const {
  return ::readFile(path(name));
}

// Names of the form yyMMdd sort by date within a century, which gives logBytes and logLines their
// order.
QStringList ProgramRun::dayFiles() const {
  QStringList files;
  const QDir folder(logFolder());
  for (const QString& name :
       folder.entryList({QStringLiteral("[0-9][0-9][0-9][0-9][0-9][0-9].txt")}, QDir::AllEntries | QDir::System,
                        QDir::Name)) {
    // Regular files only: a day file that is a link to /dev/full would read
    // without end.
    struct stat status {};
    if (::stat(QFile::encodeName(folder.filePath(name)).constData(), &status) == 0 && S_ISREG(status.st_mode))
      files.append(name);
  }
  return files;
}

QByteArray ProgramRun::logBytes() const {
  QByteArray bytes;
  for (const QString& name : dayFiles()) bytes += ::readFile(QDir(logFolder()).filePath(name));
  return bytes;
}

QList<ProgramRun::LogLine> ProgramRun::logLines() const {
  QList<LogLine> lines;
  for (const QString& name : dayFiles()) {
    // A two-digit year is read as 19yy: "260315" becomes 1926-03-15, and the hundred years make it
    // 2026-03-15.
    const QDate day = QDate::fromString(name.left(6), QStringLiteral("yyMMdd")).addYears(100);
    const QByteArray bytes = ::readFile(QDir(logFolder()).filePath(name));
    // Each line keeps its line feed. A last line without one is still being written and is left
    // out.
    for (qsizetype at = 0, end; (end = bytes.indexOf('\n', at)) >= 0; at = end + 1)
      lines.append({day, bytes.mid(at, end + 1 - at)});
  }
  return lines;
}

bool ProgramRun::startPanel(const QStringList& arguments) {
  m_panel.setProgram(QStringLiteral(KELVORAS_BINARY_DIR "/panelsim"));
  m_panel.setArguments(QStringList{"--folder", m_dir.path(), "--port", "1"} + arguments);
  m_panel.start();
  if (!m_panel.waitForStarted(LoadedTimeoutMs)) return false;
  // The panel makes the link before it reports the device behind it; a test
  // that stops the panel right after this must still find the device.
  return waitUntil([this] { return QFileInfo(path("COM1")).isSymLink() && !panelDevice().isEmpty(); });
}

// Needs a running panel: without one the process id is 0, which kill takes as the caller's own
// process group.
void ProgramRun::signalPanel(int signal) {
  ::kill(pid_t(m_panel.processId()), signal);
}

bool ProgramRun::pausePanel() {
  signalPanel(SIGSTOP);
  // The state is the first field after the command name in parentheses.
  const QString stat = QStringLiteral("/proc/%1/stat").arg(m_panel.processId());
  // SIGSTOP takes effect some time after kill returns, so the state is polled until it reads T.
  // The last parenthesis is sought because the command name may hold some itself.
  return waitUntil([&] {
    const QByteArray text = ::readFile(stat);
    return text.mid(text.lastIndexOf(')') + 2, 1) == "T";
  });
}

void ProgramRun::continuePanel() {
  signalPanel(SIGCONT);
}

bool ProgramRun::stopPanel() {
  if (m_panel.state() == QProcess::NotRunning) return true;
  m_panel.terminate();
  return m_panel.waitForFinished(LoadedTimeoutMs);
}

bool ProgramRun::startProgram() {
  const QString exe = path("Probe");
  if (!QFile::exists(exe) && !QFile::copy(QStringLiteral(KELVORAS_BINARY_DIR "/kelvoras"), exe))
    return false;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  m_program.setProcessEnvironment(env);
  m_program.setProgram(exe);
  m_program.setWorkingDirectory(m_dir.path());
  m_program.setProcessChannelMode(QProcess::SeparateChannels);
  // Taken before the start, so nothing the program does can be earlier than this time.
  m_programStarted = QDateTime::currentDateTime();
  m_program.start();
  return m_program.waitForStarted(LoadedTimeoutMs);
}

bool ProgramRun::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  return ::waitUntil(condition, timeoutMs);
}

bool ProgramRun::waitUntilTime(const QDateTime& when) {
  return waitUntil([&] { return QDateTime::currentDateTime() >= when; },
                   int(QDateTime::currentDateTime().msecsTo(when)) + LoadedTimeoutMs);
}

double ProgramRun::programCpuSeconds() const {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(programPid()));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  // The fields after the command name in parentheses, which may hold blanks:
  // state is the first of them, utime the 12th and stime the 13th.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return -1;
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  // Ticks become seconds: 150 user and 50 system ticks at 100 a second give 2.0.
  return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(ticksPerSecond);
}

namespace {

// A descriptor opened with O_PATH holds a name and opens nothing: it reads
// and writes no device.
bool isPathOnly(qint64 pid, const QString& fd) {
  QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
  if (!info.open(QIODevice::ReadOnly)) return false;
  // The kernel writes the flags in octal, hence base 8.
  for (const QByteArray& line : info.readAll().split('\n'))
    if (line.startsWith("flags:")) return (line.mid(6).trimmed().toLongLong(nullptr, 8) & O_PATH) != 0;
  return false;
}

}  // namespace

QStringList ProgramRun::openFiles(qint64 pid) {
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  QStringList targets;
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (fd.toInt() <= 2) continue;  // what it was started with
    if (isPathOnly(pid, fd)) continue;
    char target[4096];
    // readlink adds no closing NUL, so the length bounds the name. A descriptor closed since the
    // listing gives -1 and is left out.
    const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
    if (length > 0) targets.append(QFile::decodeName(QByteArray(target, length)));
  }
  return targets;
}

QList<QByteArray> ProgramRun::panelReport() {
  m_panelOutput += m_panel.readAllStandardOutput();
  QList<QByteArray> lines = m_panelOutput.split('\n');
  lines.removeLast();  // empty, or a line still being written
  return lines;
}

QString ProgramRun::panelDevice() {
  QString device;
  // The loop runs on to the end, so a later LINK report replaces an earlier one; with none the
  // name stays empty.
  for (const QByteArray& line : panelReport()) {
    const qsizetype arrow = line.indexOf(" -> ");
    if (line.contains(" LINK ") && arrow > 0) device = QFile::decodeName(line.mid(arrow + 4));
  }
  return device;
}

QList<ProgramRun::WireEvent> ProgramRun::wire() {
  QList<WireEvent> events;
  for (const QByteArray& line : panelReport()) {
    const QList<QByteArray> parts = line.split(' ');
    // Only lines of exactly three parts (time, kind, payload) pass, which keeps LINK and other
    // reports out of the events.
    if (parts.size() != 3 || (parts[1] != "RX" && parts[1] != "TX")) continue;
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(parts[0]), Qt::ISODateWithMs);
    events.append({at, parts[1], parts[2]});
  }
  return events;
}

QList<ProgramRun::WireEvent> ProgramRun::wire(const QByteArray& kind) {
  // The simulator's escaped form of CR LF: eight printable characters, not two control bytes.
  static const QByteArray LineEnd = "\\x0d\\x0a";
  QList<WireEvent> events;
  QByteArray answer;  // the pieces of an answer line so far
  for (const WireEvent& e : wire()) {
    if (e.kind != kind) continue;
    if (kind != "TX") {
      events.append(e);
      continue;
    }
    answer += e.payload;
    // The pieces "V01=2" and "1.8\x0d\x0a" give one event, "V01=21.8\x0d\x0a", at the time of the
    // second. A piece that ends two lines gives two events, and an unfinished rest gives none.
    for (qsizetype end; (end = answer.indexOf(LineEnd)) >= 0; answer.remove(0, end + LineEnd.size()))
      events.append({e.at, e.kind, answer.left(end + LineEnd.size())});
  }
  return events;
}

QList<QByteArray> ProgramRun::answered(const QByteArray& command) {
  QList<QByteArray> values;
  // The equals sign makes the whole command match, so "V0" does not find the answers to "V04".
  for (const WireEvent& e : wire("TX"))
    if (e.payload.startsWith(command + "=")) values.append(answeredValue(e.payload));
  return values;
}

QByteArray ProgramRun::answeredValue(const QByteArray& payload) {
  const qsizetype eq = payload.indexOf('=');
  // In "V03=25.7\x0d\x0a" the equals sign is at 3 and the escaped CR at 8, so 8 - 3 - 1 = 4
  // characters are taken from 4 on.
  return payload.mid(eq + 1, payload.indexOf("\\x0d") - eq - 1);
}
