#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // A screen larger than the frame, as on most desks: the windows keep their
  // design size unless a test gives the program a smaller screen.
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KELVORAS_SOURCE_DIR "/tests/testsupport/offscreenscreen.json");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
