/*
 * Keeps a child process for a test's lifetime: started by the constructor, its printed text
 * gathered on demand, ended by the destructor with SIGTERM and, after 10 s, SIGKILL.
 */
#include "serverprocess.h"

#include <csignal>
#include <sys/prctl.h>

ServerProcess::ServerProcess(const QString& program, const QStringList& arguments) {
  m_process.setProcessChannelMode(QProcess::MergedChannels);
  // Runs in the child before the exec, which keeps the setting.
  m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  m_process.start(program, arguments);
  m_process.waitForStarted(30000);
}

ServerProcess::~ServerProcess() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.terminate();
  if (!m_process.waitForFinished(10000)) {
    m_process.kill();
    m_process.waitForFinished(10000);
  }
}

QByteArray ServerProcess::output() {
  // readAll hands out each byte once, so the earlier text is kept here.
  m_output += m_process.readAll();
  return m_output;
}
