/*
 * Checks how a printed page gets its file name and how a free name is found for it. A scripted
 * folder answers each attempt with kept, name taken or failed and logs the path. The keeper walks
 * through the numbered names of one minute: a taken name leads to the next, while a failure or the
 * last taken name ends the search with an empty path.
 */
#include "print/pagekeeper.h"

#include "print/pagefolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A folder whose names answer as scripted: every name not in the script
// keeps the page.
class FakePageFolder : public PageFolder {
public:
  Outcome keep(const QString& path, const QByteArray& page) override {
    // Logged before the answer is looked up, so refused names count as tries too.
    tried.append(path);
    const Outcome outcome = script.value(path, Outcome::Kept);
    if (outcome == Outcome::Kept) kept.insert(path, page);
    return outcome;
  }

  QHash<QString, Outcome> script;
  QStringList tried;
  QHash<QString, QByteArray> kept;
};

using Outcome = PageFolder::Outcome;
const QDateTime Printed(QDate(2024, 3, 5), QTime(9, 7, 42));
const QByteArray Page("%PDF-1.4 one page");

// The name holds year, month, day, hour and minute in two digits each, so 5 March 2024 09:07:42
// gives 240305-0907. Seconds are cut off, not rounded: 23:59:59.999 stays in 2359 of the old day.
// From the second page of a minute on, the number follows without padding.
TEST(PageKeeper, NamesAPageByItsMinuteOfPrinting) {
  const struct {
    const char* name;
    QDateTime printed;
    int n;
    const char* file;
  } cases[] = {
      {"first of the minute", Printed, 1, "240305-0907.pdf"},
      {"second of the minute", Printed, 2, "240305-0907-2.pdf"},
      {"tenth of the minute", Printed, 10, "240305-0907-10.pdf"},
      {"last second of the year", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)), 1,
       "231231-2359.pdf"},
      {"midnight", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 1, "240101-0000.pdf"},
      {"afternoon", QDateTime(QDate(2025, 11, 28), QTime(15, 30, 1)), 1, "251128-1530.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PageKeeper::pageName(c.printed, c.n), QString::fromLatin1(c.file));
  }
}

TEST(PageKeeper, TakenNamesMoveThePageOnAndAFailureEndsIt) {
  const struct {
    const char* name;
    QList<std::pair<const char*, Outcome>> script;
    const char* kept;  // empty: not kept
    int tries;
  } cases[] = {
      {"free folder", {}, "240305-0907.pdf", 1},
      {"earlier page of the minute",
       {{"240305-0907.pdf", Outcome::NameTaken}},
       "240305-0907-2.pdf",
       2},
      {"three taken",
       {{"240305-0907.pdf", Outcome::NameTaken},
        {"240305-0907-2.pdf", Outcome::NameTaken},
        {"240305-0907-3.pdf", Outcome::NameTaken}},
       "240305-0907-4.pdf",
       4},
      {"full disk", {{"240305-0907.pdf", Outcome::Failed}}, "", 1},
      {"full disk after a taken name",
       {{"240305-0907.pdf", Outcome::NameTaken}, {"240305-0907-2.pdf", Outcome::Failed}},
       "",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePageFolder folder;
    // The keys are full paths, as keep() receives them; a bare file name would not match, and the
    // page would be kept at once.
    for (const auto& [file, outcome] : c.script)
      folder.script.insert(QStringLiteral("/pages/") + QString::fromLatin1(file), outcome);
    PageKeeper keeper(folder);

    const QString path = keeper.keep(QStringLiteral("/pages"), Printed, Page);

    const QString expected =
        *c.kept ? QStringLiteral("/pages/") + QString::fromLatin1(c.kept) : QString();
    EXPECT_EQ(path, expected);
    // Shows that a failure stops the search: the full disk case ends after 1 try although the next
    // name is free.
    EXPECT_EQ(folder.tried.size(), c.tries) << folder.tried.join(' ').toStdString();
    EXPECT_EQ(folder.kept.size(), *c.kept ? 1 : 0);
    if (*c.kept) {
      EXPECT_EQ(folder.kept.value(path), Page);
    }
  }
}

// One try past the limit would reach a name outside the script, which the folder accepts, so the
// empty path also proves that the search stops there.
TEST(PageKeeper, GivesUpWhenEveryNameOfTheMinuteIsTaken) {
  FakePageFolder folder;
  for (int n = 1; n <= PageKeeper::NamesPerMinute; ++n)
    folder.script.insert(QStringLiteral("/pages/") + PageKeeper::pageName(Printed, n),
                         Outcome::NameTaken);
  PageKeeper keeper(folder);
  EXPECT_EQ(keeper.keep(QStringLiteral("/pages"), Printed, Page), QString());
  EXPECT_EQ(folder.tried.size(), PageKeeper::NamesPerMinute);
  EXPECT_TRUE(folder.kept.isEmpty());
  EXPECT_EQ(QSet<QString>(folder.tried.begin(), folder.tried.end()).size(),
            PageKeeper::NamesPerMinute)
      << "each name tried once";
}

}  // namespace
