#include "platform/runningprogram.h"
#include "platform/stopsignals.h"
#include "app/kelvorasapp.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QMessageBox>

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt's offscreen platform, which the service runs on, warns at every change
// of a window's size hints (a new text in the status strip is one): that
// says nothing of the program and would fill the journal period by period.
void passOnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  // What the program did goes to standard error, the journal under systemd:
  // one line a message, its level first.
  qSetMessagePattern(QStringLiteral("%{type}: %{message}"));
  qtHandler = qInstallMessageHandler(passOnMessage);
  QApplication application(argc, argv);
  const std::optional<ProgramLocation> location = locateRunningProgram();
  if (!location) {
    // Its files are named from its folder alone: anywhere else would be a
    // stranger's folder, or the root of the file system.
    qCritical("The folder of this program cannot be determined; the program ends");
    QMessageBox::critical(nullptr, QStringLiteral("KelvoraS"),
                          QStringLiteral("The folder of this program cannot be determined, so it has "
                                         "nowhere to keep its settings and logs. The program ends."));
    return 1;
  }
  qInfo().noquote() << QStringLiteral("KelvoraS %1 started as %2 in %3")
                           .arg(QStringLiteral(KELVORAS_VERSION), location->displayName(),
                                QDir::toNativeSeparators(location->folder()));
  const bool anotherCopy = anotherCopyRuns();
  StopSignals stopSignals;
  bool stopAsked = false;  // a stop asked within Main ends the pause it came in, not the run
  QObject::connect(&stopSignals, &StopSignals::stopAsked, &application, [&stopAsked](const QString& name) {
    qInfo().noquote() << QStringLiteral("Stop asked by %1").arg(name);
    stopAsked = true;
    QCoreApplication::quit();
  });
  KelvorasApp app(*location);
  if (anotherCopy) {
    qWarning("Another copy of this program runs in this folder");
    app.tellAnotherCopyRuns();
  }
  app.Main();
  const int code = stopAsked ? 0 : application.exec();
  qInfo("Stopped");
  return code;
}
