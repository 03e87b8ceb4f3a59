/*
 * Carries a stop signal from its handler to the event loop through one pipe shared by the whole
 * process. The constructor opens the pipe before it installs the handlers, so a handler finds a
 * valid descriptor. The notifier then turns each byte read into one stopAsked.
 */
#include "platform/stopsignals.h"

#if defined(Q_OS_LINUX)

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Global because a signal handler receives no object pointer.
int stopPipe[2] = {-1, -1};
constexpr int StopSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP};

// Runs in signal context, where write is permitted but Qt calls and allocation are not.
void onStopSignal(int number) {
  const char byte = char(number);
  // A full pipe already holds a request to stop: this one may go.
  [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
}

QString signalName(int number) {
  switch (number) {
    case SIGTERM:
      return QStringLiteral("SIGTERM");
    case SIGINT:
      return QStringLiteral("SIGINT");
    default:
      return QStringLiteral("SIGHUP");
  }
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
  // Without the pipe the signals keep the system's own action: the end.
  if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  m_notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, [this] {
    char number = 0;
    // One byte per activation; the notifier fires again while more wait.
    if (::read(stopPipe[0], &number, 1) == 1) emit stopAsked(signalName(number));
  });
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : StopSignalNumbers) ::sigaction(number, &action, nullptr);
}

StopSignals::~StopSignals() {
  if (!m_notifier) return;
  delete m_notifier;  // before its descriptor closes
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // Default actions return before the pipe closes, so a later signal meets no closed descriptor.
  for (const int number : StopSignalNumbers) ::sigaction(number, &action, nullptr);
  ::close(stopPipe[0]);
  ::close(stopPipe[1]);
  stopPipe[0] = stopPipe[1] = -1;
}

#else

StopSignals::StopSignals(QObject* parent) : QObject(parent) {}

StopSignals::~StopSignals() = default;

#endif
