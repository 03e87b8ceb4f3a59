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
//
// Waits are for events (a request on the wire, a line in the log) with
// time-outs generous enough for a machine under full load; nothing here
// reads the date, so a run may cross midnight.
class ProgramRun {
public:
  // Time-out of a wait for something a loaded machine may be slow to do.
  static constexpr int LoadedTimeoutMs = 120000;

  // What the simulator reported on the wire: "RX V01\x0d" or "TX V01=21.8\x0d\x0a".
  struct WireEvent {
    QDateTime at;
    QByteArray kind;     // RX: the program sent it; TX: the panel answered
    QByteArray payload;  // printable, control bytes as \xNN
  };

  // One line of the program's log, from the day file named by `day`.
  struct LogLine {
    QDate day;
    QByteArray text;  // with its CR LF
  };

  ProgramRun();
  ~ProgramRun();  // stop()

  QString folder() const { return m_dir.path(); }
  QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
  void writeFile(const QString& name, const QByteArray& bytes) const;
  QByteArray readFile(const QString& name) const;

  // The log folder ProbeLog, and what its day files hold, oldest day first:
  // the whole log, whichever days the run touched.
  QString logFolder() const { return path(QStringLiteral("ProbeLog")); }
  QStringList dayFiles() const;
  QByteArray logBytes() const;
  QList<LogLine> logLines() const;

  // Starts the simulator with extra arguments and waits for its COM1 link.
  bool startPanel(const QStringList& arguments = {});
  void signalPanel(int signal);
  // Stops the simulator (SIGSTOP) and waits until it stands still, so it
  // sends nothing more until continuePanel.
  bool pausePanel();
  void continuePanel();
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
  QStringList programOpenFiles() const { return openFiles(programPid()); }
  // The same of any process (this one, when the program runs in-process).
  static QStringList openFiles(qint64 pid);
  // What the program wrote to standard error so far (its journal under
  // systemd), line by line without the line ends; it is passed on to this
  // process's standard error as it comes. After stop, to its last line.
  QList<QByteArray> programMessages();
  // How many of those lines contain `text`.
  int programMessageCount(const QByteArray& text);
  // Ends the program and the simulator, the program first.
  void stop();
  // Ends the simulator (SIGTERM) and waits for it; its report stays readable.
  bool stopPanel();

  // Handles events until the condition holds or the time runs out.
  static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = LoadedTimeoutMs);
  // Handles events until the wall clock reaches `when`: the moment a
  // scenario acts (it decides no result by itself).
  static bool waitUntilTime(const QDateTime& when);
  QList<WireEvent> wire();  // everything the simulator reported so far, as reported
  // RX: each command; TX: each answer line (ended by CR LF) whole, however
  // many writes it took, at the time of its last piece.
  QList<WireEvent> wire(const QByteArray& kind);
  // The values the panel answered to a command ("V04", "AV02"), in order.
  QList<QByteArray> answered(const QByteArray& command);
  // The value a TX answer carried, "V03=25.7\x0d\x0a" -> "25.7".
  static QByteArray answeredValue(const QByteArray& payload);
  // Every line the simulator reported so far ("... LINK ...", "... UNPLUGGED").
  QList<QByteArray> panelReport();
  // The pseudo-terminal of the simulator's latest LINK report ("/dev/pts/3").
  QString panelDevice();

private:
  QTemporaryDir m_dir;
  QProcess m_panel;
  QProcess m_program;
  void takeProgramErrors();

  QDateTime m_programStarted;
  QByteArray m_panelOutput;
  QByteArray m_programErrors;
};
