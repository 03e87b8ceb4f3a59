#include "core/programlocation.h"
#include "ui/kelvorasapp.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  KelvorasApp app(ProgramLocation::ofRunningExecutable());
  app.Main();
  return application.exec();
}
