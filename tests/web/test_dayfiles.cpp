// Day files as the web view serves them: a name swapped for something else
// between the listing and the request is refused at once and never serves
// foreign bytes; bodies are read once per version of a file.
#include "webfixture.h"

#include "web/dayfilebodies.h"
#include "web/dayfiles.h"
#include "web/daylist.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray DayBytes = "\"Time\",\"V01\",\"V02\",\"V03\",\"V04\"\r\n\"08:00\",1,2,3,4\r\n";

// What the name 240305.txt becomes after the list named it.
struct SwapCase {
  const char* name;
  void (*swap)(const QString& folder, const QString& outside);
};
void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class DaySwapped : public ::testing::TestWithParam<SwapCase> {};

TEST_P(DaySwapped, IsRefusedAtOnceAndServesNoForeignBytes) {
  RouterFixture f;
  f.writeLog("240305.txt", DayBytes);
  const QString outside = f.dir.filePath("Probe.ini");
  QFile secret(outside);
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("secret settings\r\n");
  secret.close();
  ASSERT_TRUE(f.get("/days/").body.contains("240305.txt"));

  const QString day = QDir(f.logFolder).filePath("240305.txt");
  ASSERT_TRUE(QFile::remove(day));
  GetParam().swap(day, outside);

  // A blocking open of a pipe without a writer would hang here for good.
  EXPECT_EQ(f.days.open("240305"), nullptr);
  const WebResponse answer = f.get("/days/240305.txt");
  EXPECT_EQ(answer.status, 404);
  EXPECT_FALSE(answer.body.contains("secret"));
  EXPECT_NE(f.get("/chart.png", "day=240305").status, 200);
  QTest::qWait(DayFiles::UnsettledListingLifeMs + 10);  // the folder changed moments after it was listed
  EXPECT_FALSE(f.get("/days/").body.contains("240305.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, DaySwapped,
    ::testing::Values(
        SwapCase{"Pipe", [](const QString& day, const QString&) { ASSERT_EQ(::mkfifo(day.toLocal8Bit(), 0600), 0); }},
        SwapCase{"LinkOutside", [](const QString& day, const QString& outside) { ASSERT_TRUE(QFile::link(outside, day)); }},
        SwapCase{"Folder", [](const QString& day, const QString&) { ASSERT_TRUE(QDir().mkdir(day)); }},
        SwapCase{"SparseBeyondAnyDay",
                 [](const QString& day, const QString&) {
                   QFile file(day);
                   ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                   ASSERT_TRUE(file.resize(DayFiles::MaxBytes + 1));
                 }},
        SwapCase{"Removed", [](const QString&, const QString&) {}}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

// A folder changed moments ago may keep its time of change through the
// next change too, on a file system with coarse times: its listing is kept
// a moment only, and the change is seen once that has passed.
TEST(DayFiles, ListsAgainWhenTheFolderChanges) {
  RouterFixture f;
  f.writeLog("240301.txt", DayBytes);
  const qint64 size = DayBytes.size();
  EXPECT_EQ(f.days.days(), (QList<DayFiles::Day>{{"240301", size}}));
  f.writeLog("240302.txt", DayBytes);
  QTest::qWait(DayFiles::UnsettledListingLifeMs + 10);
  EXPECT_EQ(f.days.days(), (QList<DayFiles::Day>{{"240301", size}, {"240302", size}}));
  ASSERT_TRUE(QFile::rename(QDir(f.logFolder).filePath("240301.txt"), QDir(f.logFolder).filePath("old.txt")));
  QTest::qWait(DayFiles::UnsettledListingLifeMs + 10);
  EXPECT_EQ(f.days.days(), (QList<DayFiles::Day>{{"240302", size}}));
}

TEST(DayFiles, ReadsAFileAsFarAsItsSizeWhenOpened) {
  RouterFixture f;
  f.writeLog("240305.txt", DayBytes);
  const std::unique_ptr<FileInFolder> file = f.days.open("240305");
  ASSERT_NE(file, nullptr);
  QFile more(QDir(f.logFolder).filePath("240305.txt"));
  ASSERT_TRUE(more.open(QIODevice::Append));
  more.write("\"08:05\",1,2,3,4\r\n");
  more.close();
  EXPECT_EQ(DayFiles::readAll(*file), DayBytes);
}

// A day file is read once per version and served from memory until it
// changes; one too large to hold, and any file asked for with HEAD, is
// left to be read as it is sent.
TEST(DayFileBodies, ReadsEachVersionOnceAndHoldsNoLargeFile) {
  RouterFixture f;
  DayFileBodies bodies;
  f.writeLog("240305.txt", DayBytes);
  for (int i = 0; i < 3; ++i) {
    WebResponse answer;
    ASSERT_TRUE(bodies.fill(answer, "240305", f.days.open("240305"), false));
    EXPECT_EQ(answer.body, DayBytes);
  }
  EXPECT_EQ(bodies.reads(), 1);

  f.writeLog("240305.txt", DayBytes + "\"08:05\",1,2,3,4\r\n");
  WebResponse changed;
  ASSERT_TRUE(bodies.fill(changed, "240305", f.days.open("240305"), false));
  EXPECT_EQ(changed.body, DayBytes + "\"08:05\",1,2,3,4\r\n");
  EXPECT_EQ(bodies.reads(), 2);

  f.writeLog("240306.txt", QByteArray(DayFileBodies::MaxCachedBytes + 1, 'x'));
  WebResponse large;
  ASSERT_TRUE(bodies.fill(large, "240306", f.days.open("240306"), false));
  ASSERT_NE(large.stream, nullptr);
  EXPECT_EQ(large.bodySize(), DayFileBodies::MaxCachedBytes + 1);
  EXPECT_EQ(large.stream->read(10), "xxxxxxxxxx");

  f.writeLog("240307.txt", DayBytes);
  WebResponse head;
  ASSERT_TRUE(bodies.fill(head, "240307", f.days.open("240307"), true));
  EXPECT_EQ(head.bodySize(), DayBytes.size());
  EXPECT_EQ(bodies.reads(), 2);
}

}  // namespace

namespace {

// The list of days is made once per listing of the folder: the same bytes
// serve every request until a day comes or goes, and a token carried in
// its links makes a page of its own.
TEST(DayListPage, IsMadeOncePerListingOfTheFolder) {
  DayList list;
  const QList<DayFiles::Day> days{{"240301", 120}, {"240305", 4500}};
  const QByteArray first = list.html(days, {});
  EXPECT_EQ(list.html(days, {}).constData(), first.constData());
  EXPECT_EQ(list.html(QList<DayFiles::Day>(days.begin(), days.end()), {}).constData(), first.constData());
  EXPECT_EQ(list.pagesMade(), 1);

  const QByteArray withToken = list.html(days, "?token=s3cret");
  EXPECT_TRUE(withToken.contains("href=\"/days/240305.txt?token=s3cret\""));
  EXPECT_EQ(list.html(days, {}).constData(), first.constData());
  EXPECT_EQ(list.pagesMade(), 2);

  const QList<DayFiles::Day> more{{"240301", 120}, {"240305", 4500}, {"240306", 10}};
  const QByteArray grown = list.html(more, {});
  EXPECT_TRUE(grown.contains("240306.txt"));
  EXPECT_FALSE(first.contains("240306.txt"));
  EXPECT_EQ(list.pagesMade(), 3);
}

// Through the router: the page of a folder not changed since is the same
// bytes each time; a new day file is listed once the folder's listing is
// made again.
TEST(DayListPage, IsServedAsTheSameBytesUntilTheFolderChanges) {
  RouterFixture f;
  f.writeLog("240305.txt", DayBytes);
  const WebResponse first = f.get("/days/");
  ASSERT_EQ(first.status, 200);
  const WebResponse again = f.get("/days/");
  EXPECT_EQ(again.body.constData(), first.body.constData());
  // A token no one asks for is not carried: it would make a page each.
  EXPECT_FALSE(f.get("/days/", "token=made-up").body.contains("made-up"));
  f.writeLog("240306.txt", DayBytes);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.get("/days/").body.contains("240306.txt"); },
                              (DayFiles::ListingLifeSeconds + 2) * 1000));
}

}  // namespace
