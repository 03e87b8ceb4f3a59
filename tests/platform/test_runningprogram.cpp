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

// The first taker holds its executable for the rest of the run; anyone who
// tries after it, even from within the same process, finds another copy.
TEST(RunningProgramTest, TheFirstCopyHoldsItsExecutableAndTheNextFindsItHeld) {
  EXPECT_FALSE(anotherCopyRuns());
  EXPECT_TRUE(anotherCopyRuns());
  EXPECT_TRUE(anotherCopyRuns()) << "a second try does not let go of the first copy's lock";
}

}  // namespace
