#include "panel/panellink.h"
#include "panel/panelsetup.h"
#include "platform/qteventpause.h"
#include "print/printfakes.h"
#include "print/printjob.h"
#include "testsupport/fakes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(QtEventPause, HandlesTimersThatFallDueInsideAndRunsItsTime) {
  bool fired = false;
  QTimer::singleShot(10, [&] { fired = true; });
  EXPECT_EQ(QtEventPause().pause(50), EventPause::End::Elapsed);
  EXPECT_TRUE(fired);
}

// The program's event loop with a main window shown: a handler runs in it,
// and once the handler is in its pause the operator closes the main window
// with its close box, which ends the program.
class ClosingInAPause : public ::testing::Test {
protected:
  void SetUp() override {
    for (const QWidget* w : QApplication::topLevelWidgets())
      ASSERT_FALSE(w->isVisible()) << "another window would keep the program running";
  }

  // inThePause tells when the handler has reached its pause. False when the
  // program did not end by the close (a guard ended it instead).
  bool runAndClose(const std::function<void()>& handler, const std::function<bool()>& inThePause) {
    QWidget mainWindow;
    mainWindow.show();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &mainWindow, [&] {
      if (!inThePause()) return;
      closer.stop();
      mainWindow.close();
    });
    closer.start(5);
    QTimer::singleShot(0, &mainWindow, handler);
    // A guard, so that a close that fails to end the program fails the test
    // instead of hanging it.
    bool guarded = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &mainWindow, [&] {
      guarded = true;
      QCoreApplication::exit(1);
    });
    guard.start(20000);
    QApplication::exec();
    return !guarded;
  }
};

// The pause cut short says so, and a pause begun while the program is
// closing returns at once with the same answer (waiting ten seconds would
// give Elapsed).
TEST_F(ClosingInAPause, ThePauseEndsAsClosingAndSoDoesEveryLaterOne) {
  bool inPause = false;
  std::optional<EventPause::End> first, second;
  QtEventPause pause;
  ASSERT_TRUE(runAndClose(
      [&] {
        inPause = true;
        first = pause.pause(10000);
        second = pause.pause(10000);
      },
      [&] { return inPause; }));
  EXPECT_EQ(first, EventPause::End::Closing);
  EXPECT_EQ(second, EventPause::End::Closing);
}

// The print view is on screen (a tool window, as the real one) when the
// main window is closed: no page is printed.
TEST_F(ClosingInAPause, APrintJobClosedInItsPausePrintsNoPage) {
  QStringList events;
  FakePrintView view(events);
  FakePagePrinter printer;
  PrintedPages printed(events, view, printer);
  FakeClock clock;
  QtEventPause pause;
  PrintJob job(view, printer, clock, pause);
  QWidget printWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  std::optional<PrintJob::Outcome> outcome;
  ASSERT_TRUE(runAndClose([&] { outcome = job.C_PrintGraf(); },
                          [&] {
                            if (view.visible) printWindow.show();
                            return view.visible;
                          }));
  EXPECT_EQ(outcome, PrintJob::Outcome::Closing);
  EXPECT_FALSE(events.contains(QStringLiteral("print"))) << events.join(' ').toStdString();
  EXPECT_TRUE(printed.headers.isEmpty());
  EXPECT_FALSE(job.isRunning());
}

// Closed in the half second before the port opens: the port is neither
// configured nor opened.
TEST_F(ClosingInAPause, ThePanelWindowClosedInThePortPauseOpensNoPort) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FakeSerialPort port;
  FakeTimer timerCom;
  FakePortInfo portInfo;
  QtEventPause pause;
  PanelLink link(port, timerCom);
  PanelSetup setup(link, port, portInfo, pause, dir.filePath(QStringLiteral("ProbePanel1.ini")));
  bool loaded = false;
  QObject::connect(&setup, &PanelSetup::settingsLoaded, [&] { loaded = true; });
  ASSERT_TRUE(runAndClose([&] { setup.load(); }, [&] { return loaded; }));
  EXPECT_EQ(port.opens, 0);
  EXPECT_FALSE(port.commPort.has_value());
  EXPECT_NE(statusCaption(link.status()), QStringLiteral("COM Port Error!"));
}

}  // namespace
