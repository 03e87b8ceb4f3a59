#include "platform/runningprogram.h"
#include "ui/kelvorasapp.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const std::optional<ProgramLocation> location = locateRunningProgram();
  if (!location) {
    // Its files are named from its folder alone: anywhere else would be a
    // stranger's folder, or the root of the file system.
    QMessageBox::critical(nullptr, QStringLiteral("KelvoraS"),
                          QStringLiteral("The folder of this program cannot be determined, so it has "
                                         "nowhere to keep its settings and logs. The program ends."));
    return 1;
  }
  KelvorasApp app(*location);
  app.Main();
  return application.exec();
}
