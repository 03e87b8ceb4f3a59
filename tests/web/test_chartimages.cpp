// Chart images: drawn once per change of the day file and width, kept in a
// bounded cache, drawn in turn for requests that come together up to a
// bound, and past it answered from the cache or as busy.
#include "testsupport/httpexchange.h"
#include "webfixture.h"

#include "graph/heldrows.h"
#include "durable/nativepath.h"
#include "testsupport/waituntil.h"
#include "web/webserver.h"

#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A line of column names, passed over, and two rows.
const QByteArray TwoRows = "\"Time\",\"V01\",\"V02\",\"V03\",\"V04\"\r\n\"08:00\",1,2,3,4\r\n\"08:10\",5,6,7,8\r\n";

class ChartCache : public ::testing::Test {
protected:
  ChartImages::Result draw(const QString& day, int width = 800) { return f.charts.png(day, width, labels); }
  std::array<QString, 4> labels{QStringLiteral("Boiler"), QStringLiteral("Room"), QStringLiteral("C:"), QStringLiteral("D:")};
  void later() { f.clockMs += ChartImages::MinDrawGapMs; }
  RouterFixture f;
};

TEST_F(ChartCache, DrawsOncePerChangeOfTheDayFile) {
  f.writeLog("240305.txt", TwoRows);
  EXPECT_EQ(draw("240305").png, "rows=3 width=800 05.03.2024 Boiler");
  later();
  EXPECT_EQ(draw("240305").png, "rows=3 width=800 05.03.2024 Boiler");
  EXPECT_EQ(f.painter.calls, 1);

  f.writeLog("240305.txt", TwoRows + "\"08:20\",1,1,1,1\r\n");
  later();
  EXPECT_EQ(draw("240305").png, "rows=4 width=800 05.03.2024 Boiler");
  EXPECT_EQ(f.painter.calls, 2);
}

// Requests that come together are each drawn, up to MaxDrawsTogether
// within the window; past it a request gets the image drawn before its day
// file changed, or Busy. Over time a new image comes once per gap.
TEST_F(ChartCache, RequestsTogetherAreDrawnInTurnUpToTheBound) {
  f.writeLog("240305.txt", TwoRows);
  f.writeLog("240301.txt", TwoRows);
  for (int i = 0; i < ChartImages::MaxDrawsTogether; ++i) {
    SCOPED_TRACE(i);
    const int width = ChartImages::MinWidth + i * ChartImages::WidthStep;
    EXPECT_EQ(draw("240305", width).png, "rows=3 width=" + QByteArray::number(width) + " 05.03.2024 Boiler");
  }
  EXPECT_EQ(f.painter.calls, ChartImages::MaxDrawsTogether);
  f.writeLog("240305.txt", TwoRows + "\"08:20\",1,1,1,1\r\n");
  EXPECT_EQ(draw("240305", ChartImages::MinWidth).png, "rows=3 width=300 05.03.2024 Boiler");
  EXPECT_EQ(draw("240301").outcome, ChartImages::Outcome::Busy);
  EXPECT_EQ(f.painter.calls, ChartImages::MaxDrawsTogether);

  // A gap on, one draw of the burst is paid for: one draw more.
  later();
  EXPECT_EQ(draw("240301").png, "rows=3 width=800 01.03.2024 Boiler");
  EXPECT_EQ(draw("240305", ChartImages::MinWidth).png, "rows=3 width=300 05.03.2024 Boiler");
  // The whole burst paid for: draws come again.
  f.clockMs += ChartImages::DrawWindowMs;
  EXPECT_EQ(draw("240305", ChartImages::MinWidth).png, "rows=4 width=300 05.03.2024 Boiler");
}

// Through the server: charts asked at once on several connections are all
// answered with an image, in turn; one past the bound gets 503.
TEST(ChartQueue, ConcurrentRequestsAllGetAnImageAndOnePastTheBoundIsBusy) {
  RouterFixture f;
  f.facts.values[0].label = QStringLiteral("Boiler");
  f.writeLog("240305.txt", TwoRows);
  WebServer server(f.router);
  ASSERT_TRUE(server.start(QHostAddress::LocalHost, 0));
  std::vector<std::unique_ptr<QTcpSocket>> clients;
  for (int i = 0; i <= ChartImages::MaxDrawsTogether; ++i) {
    clients.push_back(std::make_unique<QTcpSocket>());
    clients.back()->connectToHost(QHostAddress::LocalHost, server.port());
  }
  ASSERT_TRUE(waitUntil([&] {
    return std::all_of(clients.begin(), clients.end(),
                       [](const auto& c) { return c->state() == QAbstractSocket::ConnectedState; });
  }));
  for (int i = 0; i < int(clients.size()); ++i)
    clients[i]->write(HttpExchange::get("/chart.png?day=240305&width=" +
                                        QByteArray::number(ChartImages::MinWidth + i * ChartImages::WidthStep)));
  std::vector<QByteArray> answers(clients.size());
  ASSERT_TRUE(waitUntil([&] {
    bool all = true;
    for (size_t i = 0; i < clients.size(); ++i) {
      answers[i] += clients[i]->readAll();
      all = all && answers[i].contains("\r\n\r\n") && (answers[i].endsWith("Boiler") || answers[i].endsWith("again\n"));
    }
    return all;
  }));
  int images = 0;
  int busy = 0;
  for (const QByteArray& answer : answers) {
    images += answer.startsWith("HTTP/1.1 200 OK\r\n") && answer.contains("Content-Type: image/png\r\n");
    busy += answer.startsWith("HTTP/1.1 503 Service Unavailable\r\n") && answer.contains("Retry-After: 1\r\n");
  }
  EXPECT_EQ(images, ChartImages::MaxDrawsTogether);
  EXPECT_EQ(busy, 1);
}

TEST_F(ChartCache, WidthsAreTakenInStepsWithinLimits) {
  struct Case {
    int asked;
    int drawn;
  };
  for (const Case c : {Case{1, 300}, Case{349, 300}, Case{350, 400}, Case{849, 800}, Case{1999, 2000},
                       Case{5000, 2000}, Case{-3, 300}}) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(ChartImages::widthFor(c.asked), c.drawn);
  }
  f.writeLog("240305.txt", TwoRows);
  draw("240305", 820);
  later();
  draw("240305", 780);
  EXPECT_EQ(f.painter.calls, 1);
}

TEST_F(ChartCache, KeepsOnlyTheLatestImages) {
  f.writeLog("240305.txt", TwoRows);
  for (int i = 0; i <= ChartImages::MaxImages; ++i) {
    draw("240305", ChartImages::MinWidth + i * ChartImages::WidthStep);
    later();
  }
  const int drawn = f.painter.calls;
  draw("240305", ChartImages::MinWidth + ChartImages::MaxImages * ChartImages::WidthStep);
  EXPECT_EQ(f.painter.calls, drawn);  // the latest is kept
  later();
  draw("240305", ChartImages::MinWidth);  // the oldest is gone
  EXPECT_EQ(f.painter.calls, drawn + 1);
}

TEST_F(ChartCache, NoDayFileNoImage) {
  EXPECT_EQ(draw("240305").outcome, ChartImages::Outcome::NoDayFile);
  f.writeLog("240305.txt", "no list of columns\r\n");
  EXPECT_EQ(draw("240305").png, "rows=0 width=800 05.03.2024 Boiler");
}

// Rows the program holds of one file in one state, as the graph view holds
// the day it shows.
class FakeHeldRows : public HeldRows {
public:
  std::optional<GrafData> rowsOf(const FileIdentity& version, int colCount) const override {
    ++asked;
    if (!(version == held) || colCount != 4) return std::nullopt;
    return rows;
  }
  FileIdentity held;
  GrafData rows{7, 4};
  mutable int asked = 0;
};

// The day the graph view holds, unchanged since, is drawn from its rows; any
// other day or state is read from its file.
TEST(ChartImagesOfTheHeldDay, TakeTheHeldRowsOnlyForTheFileInTheStateHeld) {
  const struct {
    const char* name;
    bool sameState;  // the held version is the day file's as it stands
    const char* drawn;
  } cases[] = {
      {"the day held, unchanged", true, "rows=7 width=800 05.03.2024 Boiler"},
      {"the day held, changed since", false, "rows=3 width=800 05.03.2024 Boiler"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RouterFixture f;
    FakeHeldRows held;
    ChartImages charts(f.days, f.painter, [&f] { return f.clockMs; }, &held);
    f.writeLog("240305.txt", TwoRows);
    const std::optional<FileIdentity> version = identityOf(nativePath(f.logFolder + "/240305.txt"));
    ASSERT_TRUE(version.has_value());
    held.held = *version;
    if (!c.sameState) ++held.held.size;
    EXPECT_EQ(charts.png("240305", 800, {"Boiler", "Room", "C:", "D:"}).png, c.drawn);
    EXPECT_EQ(held.asked, 1);
  }
}

}  // namespace
