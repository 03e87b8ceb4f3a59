// The program's windows together, with its own Qt boxes: the settings window
// stays above the frame it holds disabled, gets the input back after its
// warning box, and the frame's close box brings it forward instead of ending
// the program; the status strip says while sampling is stopped.
#include "testsupport/runningapp.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

namespace {

class AppWindowsTest : public RunningApp {
protected:
  void SetUp() override { start(); }
  void openBasic() { trigger("mnuPodesavanjaOcitavanje"); }
  QWidget* settings() { return topLevel("frmSettings"); }
  QLineEdit* field(const char* name) { return settings()->findChild<QLineEdit*>(name); }
};

TEST_F(AppWindowsTest, SettingsWindowIsTransientForTheFrameYetUsableWhileTheFrameIsDisabled) {
  openBasic();
  QWidget* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->windowHandle(), nullptr);
  EXPECT_EQ(window->windowHandle()->transientParent(), frame().windowHandle());
  EXPECT_EQ(window->parentWidget(), nullptr) << "disabling the frame must not disable it";
  EXPECT_FALSE(frame().isEnabled());
  EXPECT_TRUE(window->isEnabled());
  EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }, 5000));
}

// A four-character time raises the warning box; once it is answered the
// settings window, not the disabled frame, is the active window, with what
// the operator typed.
TEST_F(AppWindowsTest, AfterTheTimeWarningTheSettingsWindowIsActiveWithTheEntries) {
  openBasic();
  QWidget* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }, 5000));
  field("txtVremeAutoPrinta")->setText("7:30");
  field("txtNaziv2")->setText("Boiler:");

  QString title;
  QWidget* boxOwner = nullptr;
  bool boxEnabled = false;
  QTimer::singleShot(0, qApp, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    boxOwner = box->parentWidget();
    boxEnabled = box->isEnabled();
    box->button(QMessageBox::Ok)->click();
  });
  window->findChild<QPushButton*>("C_SaveSettings")->click();

  EXPECT_EQ(title, "Input error!");
  EXPECT_EQ(boxOwner, window) << "the box stands over the settings window";
  EXPECT_TRUE(boxEnabled);
  EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }, 5000))
      << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(field("txtVremeAutoPrinta")->text(), "7:30");
  EXPECT_EQ(field("txtNaziv2")->text(), "Boiler:");
  EXPECT_FALSE(frame().isEnabled());
}

// The frame's close box while the settings window holds it disabled: the
// program goes on and the settings window comes forward. Once the settings
// window is closed, the same close box closes the frame.
TEST_F(AppWindowsTest, CloseBoxOfTheDisabledFrameBringsTheSettingsWindowForward) {
  openBasic();
  QWidget* window = settings();
  ASSERT_NE(window, nullptr);
  frame().activateWindow();
  ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &frame(); }, 5000));

  QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
  QCloseEvent closeBox;
  QCoreApplication::sendEvent(frame().windowHandle(), &closeBox);
  EXPECT_FALSE(closeBox.isAccepted());
  EXPECT_TRUE(frame().isVisible());
  EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }, 5000));
  EXPECT_EQ(lastClosed.size(), 0);

  window->close();
  flushDeletes();
  ASSERT_TRUE(frame().isEnabled());
  QCloseEvent again;
  QCoreApplication::sendEvent(frame().windowHandle(), &again);
  EXPECT_TRUE(again.isAccepted());
  EXPECT_FALSE(frame().isVisible());
}

// The strip follows every way sampling is stopped and started again.
TEST_F(AppWindowsTest, StatusStripSaysWhileSamplingIsStopped) {
  const auto strip = [this] { return frame().findChild<QLabel*>("sbStatusBar")->text(); };
  const struct {
    const char* name;
    std::function<void()> action;
    bool stopped;
  } steps[] = {
      {"at start, with a period", [] {}, false},
      {"Timer > Stop", [&] { trigger("mnuStopTimer"); }, true},
      {"Timer > Start", [&] { trigger("mnuStartTimer"); }, false},
      {"Settings > Basic", [&] { openBasic(); }, true},
      {"its close box", [&] {
         settings()->close();
         flushDeletes();
       }, false},
      {"Basic again", [&] { openBasic(); }, true},
      {"Save - Close with a period", [&] { settings()->findChild<QPushButton*>("C_SaveSettings")->click(); }, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.action();
    EXPECT_EQ(app().cycle().isRunning(), !step.stopped);
    EXPECT_EQ(strip().contains("Sampling stopped"), step.stopped) << strip().toStdString();
  }
}

}  // namespace
