#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A server the test starts (Prometheus, Alertmanager): ended with the test,
// by its destructor, or by the system when the test itself dies.
class ServerProcess {
public:
  ServerProcess(const QString& program, const QStringList& arguments);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool running() const { return m_process.state() == QProcess::Running; }
  // What it has printed so far, for a failure's message.
  QByteArray output();

private:
  QProcess m_process;
  QByteArray m_output;
};
