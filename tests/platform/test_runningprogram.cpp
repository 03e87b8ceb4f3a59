#include "platform/runningprogram.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// This test program finds itself: the folder it was built into, under its
// own name, wherever the working folder is.
TEST(RunningProgramTest, FindsItsOwnFolderAndName) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
  const std::optional<ProgramLocation> location = locateRunningProgram();
  QDir::setCurrent(previous);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->name(), "test_platform");
  EXPECT_EQ(QFileInfo(location->folder()).canonicalFilePath(),
            QFileInfo(KELVORAS_BINARY_DIR).canonicalFilePath());
}

}  // namespace
