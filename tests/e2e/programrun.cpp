/*
 * Runs the program and the panel simulator as child processes inside one temporary folder and
 * turns what they leave behind into values a test can check. Settings files are expected in the
 * folder before a start, and the simulator's standard output gathers in one buffer that the
 * report, device and wire queries parse afresh on each call. Waiting works by polling a condition
 * while Qt events are handled. Figures about the running program come from Linux's /proc, so they
 * need its process to be alive.
 */
#include "programrun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

ProgramRun::ProgramRun() = default;

ProgramRun::~ProgramRun() { stop(); }

// With sTime 10 the first line begins 10,"" and the legend follows; both lines end in CR LF.
QByteArray ProgramRun::basicSettings(int sTime) {
  return QByteArray::number(sTime) +
         ",\"\",\"Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN\"\r\n"
         "\"MyLabel1:\",\"MyLabel2:\",\"MyLabel3:\",\"MyLabel4:\"\r\n";
}

void ProgramRun::stop() {
  // Each process gets 3 s to end on SIGTERM before it is killed, so a hanging one delays the test
  // but does not outlive it.
  for (QProcess* p : {&m_program, &m_panel}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->terminate();
    if (!p->waitForFinished(3000)) {
      p->kill();
      p->waitForFinished(3000);
    }
  }
}

void ProgramRun::writeFile(const QString& name, const QByteArray& bytes) const {
  QFile file(path(name));
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray ProgramRun::readFile(const QString& name) const {
  QFile file(path(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ProgramRun::startPanel(const QStringList& arguments) {
  m_panel.setProgram(QStringLiteral(KELVORAS_BINARY_DIR "/panelsim"));
  m_panel.setArguments(QStringList{"--folder", m_dir.path(), "--port", "1"} + arguments);
  m_panel.start();
  if (!m_panel.waitForStarted(5000)) return false;
  // The panel makes the link before it reports the device behind it; a test
  // that stops the panel right after this must still find the device.
  return waitUntil([this] { return QFileInfo(path("COM1")).isSymLink() && !panelDevice().isEmpty(); },
                   5000);
}

void ProgramRun::signalPanel(int signal) {
  ::kill(pid_t(m_panel.processId()), signal);
}

bool ProgramRun::stopPanel() {
  if (m_panel.state() == QProcess::NotRunning) return true;
  m_panel.terminate();
  return m_panel.waitForFinished(5000);
}

bool ProgramRun::startProgram() {
  const QString exe = path("Probe");
  // QFile::copy refuses to overwrite, so a second start in the same folder reuses the copy made by
  // the first.
  if (!QFile::exists(exe) && !QFile::copy(QStringLiteral(KELVORAS_BINARY_DIR "/kelvoras"), exe))
    return false;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  m_program.setProcessEnvironment(env);
  m_program.setProgram(exe);
  m_program.setWorkingDirectory(m_dir.path());
  m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Taken before the launch, so nothing the program does can carry an earlier time.
  m_programStarted = QDateTime::currentDateTime();
  m_program.start();
  return m_program.waitForStarted(5000);
}

bool ProgramRun::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock: one that already holds succeeds even with a timeout
  // of 0. The short sleep keeps the loop from spinning.
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  return true;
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
  // Both counts are in clock ticks: at 100 ticks per second, 150 user and 50 system ticks give 2.0
  // s.
  return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(ticksPerSecond);
}

namespace {

// A descriptor opened with O_PATH holds a name and opens nothing: it reads
// and writes no device.
bool isPathOnly(qint64 pid, const QString& fd) {
  QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
  if (!info.open(QIODevice::ReadOnly)) return false;
  // The kernel prints the flags in octal, hence base 8.
  for (const QByteArray& line : info.readAll().split('\n'))
    if (line.startsWith("flags:")) return (line.mid(6).trimmed().toLongLong(nullptr, 8) & O_PATH) != 0;
  return false;
}

}  // namespace

QStringList ProgramRun::programOpenFiles() const {
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(programPid()));
  QStringList targets;
  // QDir::System keeps links whose target is no existing path, such as those of sockets and pipes.
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (fd.toInt() <= 2) continue;  // what it was started with
    if (isPathOnly(programPid(), fd)) continue;
    char target[4096];
    const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
    // readlink adds no terminating zero, so the length bounds the name; a descriptor closed since
    // the listing gives -1 and is left out.
    if (length > 0) targets.append(QFile::decodeName(QByteArray(target, length)));
  }
  return targets;
}

QList<QByteArray> ProgramRun::panelReport() {
  // Reading takes the bytes out of QProcess, so they are kept here; every call returns the report
  // from its beginning.
  m_panelOutput += m_panel.readAllStandardOutput();
  QList<QByteArray> lines = m_panelOutput.split('\n');
  lines.removeLast();  // empty, or a line still being written
  return lines;
}

QString ProgramRun::panelDevice() {
  QString device;
  for (const QByteArray& line : panelReport()) {
    const qsizetype arrow = line.indexOf(" -> ");
    // A later LINK line replaces an earlier one, and without any the result stays empty.
    if (line.contains(" LINK ") && arrow > 0) device = QFile::decodeName(line.mid(arrow + 4));
  }
  return device;
}

QList<ProgramRun::WireEvent> ProgramRun::wire() {
  QList<WireEvent> events;
  for (const QByteArray& line : panelReport()) {
    const QList<QByteArray> parts = line.split(' ');
    // A payload holding a plain blank would split into a fourth part and its line would be passed
    // over.
    if (parts.size() != 3 || (parts[1] != "RX" && parts[1] != "TX")) continue;
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(parts[0]), Qt::ISODateWithMs);
    events.append({at, parts[1], parts[2]});
  }
  return events;
}

QList<ProgramRun::WireEvent> ProgramRun::wire(const QByteArray& kind) {
  QList<WireEvent> events;
  for (const WireEvent& e : wire())
    if (e.kind == kind) events.append(e);
  return events;
}
