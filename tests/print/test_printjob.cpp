#include "print/printjob.h"

#include "testsupport/fakes.h"
#include "print/printfakes.h"

#include <gtest/gtest.h>

namespace {

class PrintJobTest : public ::testing::Test {
protected:
  QStringList events;
  FakePrintView view{events};
  FakePagePrinter printer{events, view};
  FakeClock clock;
  FakePause pause;
  PrintJob job{view, printer, clock, pause};
};

struct HeaderCase {
  const char* name;
  QDateTime printed;
  const char* header;
};

TEST_F(PrintJobTest, HeaderHasDateThenTimeWithOneBlank) {
  const HeaderCase cases[] = {
      {"morning", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 42)),
       " Kelvora-Printing date/time: 05.03.2024 09:07"},
      {"last minute of the year", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
       " Kelvora-Printing date/time: 31.12.2023 23:59"},
      {"midnight", QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
       " Kelvora-Printing date/time: 01.01.2024 00:00"},
      {"afternoon two-digit day and month", QDateTime(QDate(2025, 11, 28), QTime(15, 30, 1)),
       " Kelvora-Printing date/time: 28.11.2025 15:30"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    clock.set(c.printed);
    printer.printedHeaders.clear();
    EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
    ASSERT_EQ(printer.printedHeaders.size(), 1);
    EXPECT_EQ(printer.printedHeaders.front().toLatin1(), QByteArray(c.header));
    EXPECT_EQ(printer.printedTimes.last(), c.printed) << "the page is given its header's time";
  }
}

TEST_F(PrintJobTest, MidnightWhileReadingTheClockGivesOneConsistentStamp) {
  clock.set(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 900)));
  clock.setOnRead([this] { clock.advanceSeconds(1); });
  job.C_PrintGraf();
  // Two readings would give "05.03.2024 00:00", a stamp a day off.
  EXPECT_EQ(view.header, QStringLiteral(" Kelvora-Printing date/time: 05.03.2024 23:59"));
  // A third would name the page file by the next day.
  EXPECT_EQ(printer.printedTimes,
            QList<QDateTime>({QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 900))}));
}

TEST_F(PrintJobTest, StepsRunInOrderAndThePageIsTakenFromTheShownDisabledView) {
  pause.setDuring([this] { events.append(QStringLiteral("pause")); });
  EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
  EXPECT_EQ(events, QStringList({"show", "header", "disable view", "show", "pause", "print",
                                 "hide"}));
  EXPECT_EQ(pause.pauses(), QList<int>({1000}));
  EXPECT_TRUE(printer.visibleWhenPrinted);
  EXPECT_FALSE(printer.enabledWhenPrinted);
}

TEST_F(PrintJobTest, ViewIsHiddenAfterTheJobWhetherThePrintSucceededOrNot) {
  const struct {
    const char* name;
    bool printerSucceeds;
    PrintJob::Outcome outcome;
  } cases[] = {
      {"printed", true, PrintJob::Outcome::Printed},
      {"printer failed", false, PrintJob::Outcome::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    printer.succeed = c.printerSucceeds;
    EXPECT_EQ(job.C_PrintGraf(), c.outcome);
    EXPECT_FALSE(view.visible);
    EXPECT_FALSE(view.enabled);  // nothing enables the view again
    EXPECT_FALSE(job.isRunning());
  }
}

TEST_F(PrintJobTest, RequestDuringThePauseIsDroppedAndTheNextJobRunsAfresh) {
  PrintJob::Outcome nested = PrintJob::Outcome::Printed;
  pause.setDuring([&] { nested = job.C_PrintGraf(); });
  EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
  EXPECT_EQ(nested, PrintJob::Outcome::Busy);
  EXPECT_EQ(printer.printedHeaders.size(), 1);
  EXPECT_EQ(events.count(QStringLiteral("hide")), 1);

  pause.setDuring({});
  clock.advanceSeconds(60);
  EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
  EXPECT_EQ(printer.printedHeaders,
            QStringList({" Kelvora-Printing date/time: 05.03.2024 09:07",
                         " Kelvora-Printing date/time: 05.03.2024 09:08"}));
}

}  // namespace
