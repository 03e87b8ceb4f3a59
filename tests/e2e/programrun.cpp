#include "programrun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>

ProgramRun::ProgramRun() = default;

ProgramRun::~ProgramRun() {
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

QByteArray ProgramRun::readFile(const QString& name) const {
  QFile file(path(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ProgramRun::startPanel(const QStringList& arguments) {
  m_panel.setProgram(QStringLiteral(KELVORAS_BINARY_DIR "/panelsim"));
  m_panel.setArguments(QStringList{"--folder", m_dir.path(), "--port", "1"} + arguments);
  m_panel.start();
  if (!m_panel.waitForStarted(5000)) return false;
  return waitUntil([this] { return QFileInfo(path("COM1")).isSymLink(); }, 5000);
}

void ProgramRun::signalPanel(int signal) {
  ::kill(pid_t(m_panel.processId()), signal);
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
  m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_programStarted = QDateTime::currentDateTime();
  m_program.start();
  return m_program.waitForStarted(5000);
}

bool ProgramRun::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  return true;
}

QList<ProgramRun::WireEvent> ProgramRun::wire() {
  m_panelOutput += m_panel.readAllStandardOutput();
  QList<WireEvent> events;
  for (const QByteArray& line : m_panelOutput.split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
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
