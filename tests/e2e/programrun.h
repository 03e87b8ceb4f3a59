#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// One run of the real program, copied into a temporary folder under the
// name Probe, beside the panel simulator linked as COM1 of that folder.
class ProgramRun {
public:
  // One line of the simulator's report: "RX V01\x0d" or "TX V01=21.8\x0d\x0a".
  struct WireEvent {
    QDateTime at;
    QByteArray kind;     // RX: the program sent it; TX: the panel answered
    QByteArray payload;  // printable, control bytes as \xNN
  };

  ProgramRun();
  ~ProgramRun();  // stop()

  // A basic settings file (Probe.ini) with the default legend and labels
  // and the given STime.
  static QByteArray basicSettings(int sTime);

  QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
  void writeFile(const QString& name, const QByteArray& bytes) const;
  QByteArray readFile(const QString& name) const;

  // Starts the simulator with extra arguments and waits for its COM1 link.
  bool startPanel(const QStringList& arguments = {});
  void signalPanel(int signal);
  // Starts the program; the time of the start is kept.
  bool startProgram();
  const QDateTime& programStarted() const { return m_programStarted; }
  bool programRunning() const { return m_program.state() == QProcess::Running; }
  qint64 programPid() const { return m_program.processId(); }
  // The processor time the program has used so far (user and system), in
  // seconds, from /proc/<pid>/stat; negative when it cannot be read.
  double programCpuSeconds() const;
  // What the program has opened itself (its descriptors above 2 point
  // there), from /proc/<pid>/fd; path-only descriptors, which open nothing,
  // left out.
  QStringList programOpenFiles() const;
  // Ends the program and the simulator, the program first.
  void stop();
  // Ends the simulator (SIGTERM) and waits for it; its report stays readable.
  bool stopPanel();

  // Handles events until the condition holds or the time runs out.
  bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
  QList<WireEvent> wire();  // everything the simulator reported so far
  QList<WireEvent> wire(const QByteArray& kind);
  // Every line the simulator reported so far ("... LINK ...", "... UNPLUGGED").
  QList<QByteArray> panelReport();
  // The pseudo-terminal of the simulator's latest LINK report ("/dev/pts/3").
  QString panelDevice();

private:
  QTemporaryDir m_dir;
  QProcess m_panel;
  QProcess m_program;
  QDateTime m_programStarted;
  QByteArray m_panelOutput;
};
