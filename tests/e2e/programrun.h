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
  ~ProgramRun();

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

  // Handles events until the condition holds or the time runs out.
  bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
  QList<WireEvent> wire();  // everything the simulator reported so far
  QList<WireEvent> wire(const QByteArray& kind);

private:
  QTemporaryDir m_dir;
  QProcess m_panel;
  QProcess m_program;
  QDateTime m_programStarted;
  QByteArray m_panelOutput;
};
