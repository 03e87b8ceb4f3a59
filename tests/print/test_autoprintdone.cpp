// The automatic print flag's life with the settings window that holds it:
// the check creates the window (hidden) to read the flag, Save - Close only
// hides it, its close box destroys it and the flag with it, and the next
// check creates a new window and prints again.
#include "print/autoprintdone.h"
#include "print/printrequests.h"

#include "print/printfakes.h"
#include "testsupport/fakes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The settings window as far as the flag goes. Its load step disables the
// frame; its close box destroys it, which the program tells the flag.
class FakeSettingsWindows {
public:
  void createIfMissing() {
    if (exists) return;
    exists = true;
    visible = false;
    ++created;
    frameEnabled = false;
  }
  void saveClose() { visible = false; }
  void open() { visible = true; }
  void closeBox(AutoPrintDone& flag) {
    exists = false;
    visible = false;
    frameEnabled = true;
    flag.holderDestroyed();
  }

  bool exists = false;
  bool visible = false;
  int created = 0;
  bool frameEnabled = true;
};

class AutoPrintDoneTest : public ::testing::Test {
protected:
  QStringList events;
  QString vremeAutoPrinta = QStringLiteral("06:30");
  FakePrintView view{events};
  FakePagePrinter printer;
  PrintedPages printed{events, view, printer};
  FakeClock clock;
  FakePause pause;
  FakeDialogs dialogs;
  FakePageReports reports{events, view};
  PrintJob job{view, printer, clock, pause, reports.callback()};
  FakeSettingsWindows windows;
  AutoPrintDone flag{[this] { windows.createIfMissing(); }};
  PrintRequests requests{vremeAutoPrinta, job, dialogs, flag, [this] { windows.frameEnabled = true; }};
};

TEST_F(AutoPrintDoneTest, LivesAsLongAsTheSettingsWindowThatHoldsIt) {
  struct Step {
    const char* name;
    std::function<void()> action;
    bool windowExists;
    bool windowVisible;
    int windowsCreated;
    int pages;
    bool done;
  };
  const Step steps[] = {
      {"at_start_no_window", [] {}, false, false, 0, 0, false},
      {"before_the_time_nothing_is_read", [&] { requests.AutoPrintCheck(QStringLiteral("06:29")); },
       false, false, 0, 0, false},
      {"first_check_creates_the_window_hidden_and_prints",
       [&] { requests.AutoPrintCheck(QStringLiteral("06:30")); }, true, false, 1, 1, true},
      {"next_check_prints_nothing", [&] { requests.AutoPrintCheck(QStringLiteral("06:31")); }, true, false, 1, 1,
       true},
      {"opened_by_the_operator", [&] { windows.open(); }, true, true, 1, 1, true},
      {"save_close_only_hides_it", [&] { windows.saveClose(); }, true, false, 1, 1, true},
      {"still_done_after_save_close", [&] { requests.AutoPrintCheck(QStringLiteral("07:00")); }, true, false, 1, 1,
       true},
      {"close_box_destroys_window_and_flag", [&] { windows.closeBox(flag); }, false, false, 1, 1, false},
      {"next_check_creates_a_new_window_and_prints",
       [&] { requests.AutoPrintCheck(QStringLiteral("07:01")); }, true, false, 2, 2, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.action();
    EXPECT_EQ(windows.exists, s.windowExists);
    EXPECT_EQ(windows.visible, s.windowVisible);
    EXPECT_EQ(windows.created, s.windowsCreated);
    EXPECT_EQ(printed.headers.size(), s.pages);
    EXPECT_EQ(flag.isDone(), s.done);
    EXPECT_TRUE(windows.frameEnabled) << "the check never leaves the frame disabled";
  }
}

TEST_F(AutoPrintDoneTest, ReadingCreatesTheHolderFirstAndTellsOnlyChanges) {
  QSignalSpy changes(&flag, &AutoPrintDone::doneChanged);
  EXPECT_FALSE(flag.isDone());
  EXPECT_EQ(windows.created, 0) << "the value alone creates nothing";

  EXPECT_FALSE(flag.isAutoPrintDone());
  EXPECT_EQ(windows.created, 1);
  EXPECT_FALSE(windows.frameEnabled) << "the window's load step disabled the frame";
  EXPECT_TRUE(changes.isEmpty());

  flag.setAutoPrintDone();
  flag.setAutoPrintDone();
  ASSERT_EQ(changes.size(), 1);
  EXPECT_TRUE(changes.at(0).at(0).toBool());

  windows.closeBox(flag);
  ASSERT_EQ(changes.size(), 2);
  EXPECT_FALSE(changes.at(1).at(0).toBool());
  EXPECT_FALSE(flag.isAutoPrintDone());
  EXPECT_EQ(windows.created, 2);
}

}  // namespace
