#include "platform/runningprogram.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The test program finds itself, wherever the working folder is, and keeps
// its folder in Windows' own form: the program's file names are joined to
// it with '\' and shown so, and one name must not mix the two separators.
TEST(RunningProgramTest, FindsItsOwnFolderInWindowsForm) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
  const std::optional<ProgramLocation> location = locateRunningProgram();
  QDir::setCurrent(previous);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->name(), "test_win32serialport");
  EXPECT_FALSE(location->folder().contains(u'/')) << location->folder().toStdString();
  EXPECT_FALSE(location->logFolder().contains(u'/')) << location->logFolder().toStdString();
  EXPECT_EQ(QFileInfo(location->folder()).canonicalFilePath(),
            QFileInfo(KELVORAS_BINARY_DIR).canonicalFilePath());
}

}  // namespace
