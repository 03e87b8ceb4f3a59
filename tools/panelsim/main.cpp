// panelsim: a measuring and switching panel on a pseudo-terminal, for
// running and testing the program without hardware.
//
//   panelsim --folder DIR --port N [--id A] [--take-device /dev/pts/M] [faults...]
//
// links DIR/COM<N> to the pty, so the program in DIR finds it as port N.
// SIGUSR1 unplugs (removes the link and hangs up the line, see PtyLink),
// SIGUSR2 plugs the same device back in under the same link; SIGTERM or
// SIGINT removes the link and ends.

#include "ptylink.h"
#include "simpanel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int number) {
  const char byte = char(number);
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool parseOptions(const QCoreApplication& app, QString* linkPath, QString* wantedDevice,
                  SimOptions* options) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "A simulated measuring and switching panel on a pseudo-terminal, linked as DIR/COM<N>.\n"
      "\n"
      "Signals:\n"
      "  SIGUSR1          unplug: the link goes and the line is hung up under whoever\n"
      "                   holds it (kill -USR1 <pid>)\n"
      "  SIGUSR2          plug the same device in again under the same link\n"
      "                   (kill -USR2 <pid>)\n"
      "  SIGTERM, SIGINT  remove the link and end"));
  parser.addHelpOption();
  const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Folder of the COM<N> link."), QStringLiteral("dir"));
  const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port number N."), QStringLiteral("n"));
  const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("The panel's address."), QStringLiteral("text"));
  const QCommandLineOption unused(QStringLiteral("unused"), QStringLiteral("A probe (1-4) that answers 0; repeatable."), QStringLiteral("k"));
  const QCommandLineOption noAnswer(QStringLiteral("no-answer"), QStringLiteral("Never answer."));
  const QCommandLineOption late(QStringLiteral("late"), QStringLiteral("Answer this many ms late."), QStringLiteral("ms"));
  const QCommandLineOption split(QStringLiteral("split"), QStringLiteral("Send each answer in this many writes."), QStringLiteral("pieces"));
  const QCommandLineOption ending(QStringLiteral("ending"), QStringLiteral("Answer line end: cr, crlf (default) or lfcr."), QStringLiteral("end"));
  const QCommandLineOption lower(QStringLiteral("lower-case"), QStringLiteral("Answer in lower-case letters."));
  const QCommandLineOption other(QStringLiteral("other-address"), QStringLiteral("Answer with this address instead of the own one."), QStringLiteral("text"));
  const QCommandLineOption garbage(QStringLiteral("garbage"), QStringLiteral("Send a garbage line before each answer."));
  const QCommandLineOption unasked(QStringLiteral("unasked-v04"), QStringLiteral("Send an unasked V04 answer every ms."), QStringLiteral("ms"));
  const QCommandLineOption take(QStringLiteral("take-device"), QStringLiteral("Be this pty device (/dev/pts/M), waiting until it is free."), QStringLiteral("path"));
  parser.addOptions({folder, port, id, unused, noAnswer, late, split, ending, lower, other, garbage, unasked, take});
  parser.process(app);

  bool portOk = false;
  const int n = parser.value(port).toInt(&portOk);
  if (!parser.isSet(folder) || !portOk || n < 1 || !QDir(parser.value(folder)).exists()) {
    std::fprintf(stderr, "panelsim: --folder must name an existing folder and --port a number above 0\n");
    return false;
  }
  *linkPath = QDir(parser.value(folder)).filePath(QStringLiteral("COM%1").arg(n));
  *wantedDevice = parser.value(take);
  options->id = parser.value(id).toLatin1();
  for (const QString& k : parser.values(unused)) options->unusedProbes.insert(k.toInt());
  options->noAnswer = parser.isSet(noAnswer);
  options->lateMs = std::max(0, parser.value(late).toInt());
  options->splitPieces = std::max(1, parser.value(split).toInt());
  const QString end = parser.value(ending);
  options->ending = end == QLatin1String("cr") ? QByteArray("\r") : end == QLatin1String("lfcr") ? QByteArray("\n\r") : QByteArray("\r\n");
  options->lowerCase = parser.isSet(lower);
  options->replyAddress = parser.value(other).toLatin1();
  options->garbage = parser.isSet(garbage);
  options->unaskedV04Ms = std::max(0, parser.value(unasked).toInt());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString linkPath;
  QString wantedDevice;
  SimOptions options;
  if (!parseOptions(app, &linkPath, &wantedDevice, &options)) return 2;

  // Signals arrive through a pipe so they are handled in the event loop.
  // Caught from before the link exists: whoever sees the link may signal
  // at once, and an uncaught SIGUSR1 would end the simulator and leave the
  // link behind.
  if (::pipe(signalPipe) != 0) return 1;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT}) sigaction(number, &action, nullptr);

  PtyLink line(linkPath, wantedDevice);
  SimPanel panel(options, line);
  QString error;
  if (!line.plug(&error)) {
    std::fprintf(stderr, "panelsim: %s\n", qPrintable(error));
    return 1;
  }
  panel.attach();
  SimPanel::report("LINK " + QFile::encodeName(linkPath) + " -> " + QFile::encodeName(line.slavePath()));

  QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
    char number = 0;
    if (::read(signalPipe[0], &number, 1) != 1) return;
    if (number == SIGUSR1) {
      panel.detach();
      line.unplug();
      SimPanel::report(line.keepsDevice() ? "UNPLUGGED"
                                           : "UNPLUGGED (not permitted to hang up: the device is gone)");
    } else if (number == SIGUSR2) {
      panel.detach();
      if (!line.plug(&error)) {
        SimPanel::report("REPLUG FAILED " + error.toLocal8Bit());
        return;
      }
      panel.attach();
      SimPanel::report("LINK " + QFile::encodeName(linkPath) + " -> " + QFile::encodeName(line.slavePath()));
    } else {
      line.close();
      app.quit();
    }
  });
  return app.exec();
}
