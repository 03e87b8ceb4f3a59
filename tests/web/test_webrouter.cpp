// The router without sockets: what each request is answered with.
#include "webfixture.h"

#include "web/daylist.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Two rows without a line of column names. The time 08:10 serves as a marker: tests search an
// answer for it to tell whether rows of the day got into it.
const QByteArray DayRows = "\"08:00\",1,2,3,4\r\n\"08:10\",21.5,22.75,0,19.25\r\n";

// Every path that is not exactly /days/ + six digits + ".txt" of a regular
// file in the log folder gets 404, however it is spelled.
struct TraversalCase {
  const char* name;
  QByteArray path;
  QByteArray query;
};
// Without this, GoogleTest would print the raw bytes of the struct when a case fails.
void PrintTo(const TraversalCase& c, std::ostream* os) { *os << c.name; }

class Traversal : public ::testing::TestWithParam<TraversalCase> {};

// Each case runs against a folder with one real day and three day names that are no regular file:
// two links and a folder. The status alone would not show a leak, so the body is searched as well.
TEST_P(Traversal, IsNotFound) {
  RouterFixture f;
  f.writeLog("240305.txt", DayRows);
  QFile secret(f.dir.filePath("secret.txt"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("secret");
  secret.close();
  // Links out of the folder and to another day.
  ASSERT_TRUE(QFile::link(secret.fileName(), QDir(f.logFolder).filePath("111111.txt")));
  // The target is itself a day that may be served, so a 404 here shows that the link is refused
  // for being a link, wherever it leads.
  ASSERT_TRUE(QFile::link(QDir(f.logFolder).filePath("240305.txt"),
                          QDir(f.logFolder).filePath("222222.txt")));
  // The name passes as a day; what rules it out is that it is not a regular file.
  ASSERT_TRUE(QDir(f.logFolder).mkdir("333333.txt"));

  const WebResponse answer = f.get(GetParam().path, GetParam().query);
  EXPECT_EQ(answer.status, 404);
  EXPECT_FALSE(answer.body.contains("secret"));
  EXPECT_FALSE(answer.body.contains("08:10"));
}

// Encoded digits of a day that is there get 404 too, so a path is matched as written and not
// decoded first. The nul case gives its length of 21, since a plain literal would end at the zero
// byte. Case names keep to letters, digits and underscores, as GoogleTest builds the test names
// from them.
INSTANTIATE_TEST_SUITE_P(
    Paths, Traversal,
    ::testing::Values(
        TraversalCase{"dotdot", "/days/../secret.txt", {}},
        TraversalCase{"dotdot_day", "/days/../ProbeLog/240305.txt", {}},
        TraversalCase{"encoded_dotdot", "/days/%2e%2e/secret.txt", {}},
        TraversalCase{"encoded_upper", "/days/%2E%2E%2Fsecret.txt", {}},
        TraversalCase{"double_encoded", "/days/%252e%252e/secret.txt", {}},
        TraversalCase{"encoded_slash", "/days%2f240305.txt", {}},
        TraversalCase{"encoded_digit", "/days/%32%34%30%33%30%35.txt", {}},
        TraversalCase{"backslash", "/days/..\\secret.txt", {}},
        TraversalCase{"encoded_backslash", "/days/%5c240305.txt", {}},
        TraversalCase{"nul", QByteArray("/days/240305.txt\0.png", 21), {}},
        TraversalCase{"encoded_nul", "/days/240305.txt%00", {}},
        TraversalCase{"absolute", "/days//etc/passwd", {}},
        TraversalCase{"absolute_root", "//etc/passwd", {}},
        TraversalCase{"windows_drive", "/days/C:\\240305.txt", {}},
        TraversalCase{"link_out", "/days/111111.txt", {}},
        TraversalCase{"link_to_day", "/days/222222.txt", {}},
        TraversalCase{"folder_named_day", "/days/333333.txt", {}},
        TraversalCase{"missing_day", "/days/240306.txt", {}},
        TraversalCase{"five_digits", "/days/24030.txt", {}},
        TraversalCase{"seven_digits", "/days/2403051.txt", {}},
        TraversalCase{"other_extension", "/days/240305.TXT", {}},
        TraversalCase{"trailing_slash", "/days/240305.txt/", {}},
        TraversalCase{"trailing_dot", "/days/240305.txt.", {}},
        TraversalCase{"sub_folder", "/days/x/240305.txt", {}},
        TraversalCase{"program_file", "/Probe.ini", {}},
        TraversalCase{"log_folder", "/ProbeLog/240305.txt", {}},
        TraversalCase{"chart_dotdot", "/chart.png", "day=../../secret"},
        TraversalCase{"chart_encoded", "/chart.png", "day=%2e%2e%2fsecret"},
        TraversalCase{"chart_link_out", "/chart.png", "day=111111"},
        TraversalCase{"chart_absolute", "/chart.png", "day=/etc/passwd"},
        TraversalCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Router, ServesADayFileByteForByte) {
  RouterFixture f;
  // The byte E9 followed by a comma is not valid UTF-8: decoded as such and written back it would
  // change, so the comparison below catches a body that went through text.
  const QByteArray bytes = DayRows + QByteArray("\"08:20\",\xE9,1,2,3\r\n");
  f.writeLog("240305.txt", bytes);
  const WebResponse answer = f.get("/days/240305.txt");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, bytes);
  EXPECT_EQ(answer.contentType, "text/plain; charset=iso-8859-1");
}

TEST(Router, ListsTheDayFilesNewestFirstAndNothingElse) {
  RouterFixture f;
  f.writeLog("240301.txt", DayRows);
  f.writeLog("240305.txt", DayRows);
  f.writeLog("notes.txt", "x");
  f.writeLog("2403.txt", "x");
  const WebResponse answer = f.get("/days/");
  EXPECT_EQ(answer.status, 200);
  const qsizetype newer = answer.body.indexOf("href=\"/days/240305.txt\"");
  const qsizetype older = answer.body.indexOf("href=\"/days/240301.txt\"");
  // indexOf gives -1 for a missing link, so this and the next check together prove both links
  // present and in order.
  EXPECT_GE(newer, 0);
  EXPECT_GT(older, newer);
  EXPECT_FALSE(answer.body.contains("notes"));
  EXPECT_FALSE(answer.body.contains("2403.txt"));
  // Each day with its date, its size and its chart; the way back to now.
  EXPECT_TRUE(answer.body.contains("<td>05.03.2024</td><td class=\"size\">" + DayList::sizeOf(DayRows.size()) +
                                   "</td><td><a href=\"/chart.png?day=240305\">chart</a>"));
  EXPECT_TRUE(answer.body.contains("<a href=\"/\">Now</a>"));
}

TEST(Router, DayListLinksCarryTheTokenAskedWith) {
  RouterFixture f("s3cret");
  f.writeLog("240305.txt", DayRows);
  const WebResponse answer = f.get("/days/", "token=s3cret");
  EXPECT_EQ(answer.status, 200);
  // The chart link has a query already, so the token joins it with an ampersand; the other links
  // begin theirs with a question mark.
  EXPECT_TRUE(answer.body.contains("href=\"/chart.png?day=240305&token=s3cret\""));
  EXPECT_TRUE(answer.body.contains("href=\"/days/240305.txt?token=s3cret\""));
  EXPECT_TRUE(answer.body.contains("href=\"/?token=s3cret\""));
}

TEST(DayList, WritesDatesAndSizesAsPeopleReadThem) {
  EXPECT_EQ(DayFiles::dateOf("261214"), "14.12.2026");
  struct Case {
    qint64 bytes;
    const char* shown;
  };
  // Units go by steps of 1000 and round to the nearest: 241499 is 241.499 thousand, so 241 kB, and
  // 34666669 is 34.67 million, shown with one decimal as 34.7 MB.
  for (const Case& c : {Case{0, "0 B"}, Case{999, "999 B"}, Case{1000, "1 kB"}, Case{241499, "241 kB"},
                        Case{999499, "999 kB"}, Case{34666669, "34.7 MB"}}) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(DayList::sizeOf(c.bytes), c.shown);
  }
}

TEST(Router, AnswersEveryMethodButGetAndHeadWith405) {
  RouterFixture f;
  // Methods are compared by case, so get is refused like an unknown name, and so is an empty one.
  for (const QByteArray method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE", "CONNECT",
                                  "UNKNOWN", "get", ""}) {
    SCOPED_TRACE(method.constData());
    const WebResponse answer = f.router.route(WebRequest{method, "/api/now", {}, {}, 0});
    EXPECT_EQ(answer.status, 405);
    EXPECT_TRUE(answer.headers.contains(qMakePair(QByteArray("Allow"), QByteArray("GET, HEAD"))));
  }
  EXPECT_EQ(f.router.route(WebRequest{"HEAD", "/api/now", {}, {}, 0}).status, 200);
}

TEST(Router, RefusesARequestWithABody) {
  RouterFixture f;
  // A body counts whether the request gives its size, as here, or a header announces it, as in the
  // next two; a length of zero is no body.
  EXPECT_EQ(f.router.route(WebRequest{"GET", "/api/now", {}, {}, 5}).status, 413);
  EXPECT_EQ(f.get("/api/now", {}, {{"Content-Length", "5"}}).status, 413);
  EXPECT_EQ(f.get("/api/now", {}, {{"Transfer-Encoding", "chunked"}}).status, 413);
  EXPECT_EQ(f.get("/api/now", {}, {{"Content-Length", "0"}}).status, 200);
}

struct TokenCase {
  const char* name;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray query;
  int status;
};
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class Tokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokens, AreCheckedOnEveryPath) {
  RouterFixture f(QStringLiteral("s3cret-T"));
  // Needed for the cases that expect 200: the day's own path and the chart of today, which is this
  // day, would be 404 without the file.
  f.writeLog("240305.txt", DayRows);
  for (const QByteArray path : {"/", "/api/now", "/metrics", "/chart.png", "/days/", "/days/240305.txt",
                                "/nothing"}) {
    SCOPED_TRACE(path.constData());
    const WebResponse answer = f.get(path, GetParam().query, GetParam().headers);
    // The token is checked before the path: with a right one /nothing is 404, with a wrong one 401
    // like the rest, so the answer does not tell which paths exist.
    const int expected = GetParam().status == 200 && path == "/nothing" ? 404 : GetParam().status;
    EXPECT_EQ(answer.status, expected);
    if (expected == 401) {
      EXPECT_FALSE(answer.body.contains("08:10"));
      EXPECT_TRUE(answer.headers.contains(
          qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer realm=\"KelvoraS\""))));
    }
  }
}

// The scheme word matches in any case, the token itself exactly: s3cret-t, a prefix and a longer
// one are refused. In a query the value is decoded first, %2D becoming a hyphen, and it may follow
// other parameters.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tokens,
    ::testing::Values(
        TokenCase{"missing", {}, {}, 401},
        TokenCase{"bearer", {{"Authorization", "Bearer s3cret-T"}}, {}, 200},
        TokenCase{"bearer_any_case", {{"authorization", "bearer s3cret-T"}}, {}, 200},
        TokenCase{"query", {}, "token=s3cret-T", 200},
        TokenCase{"query_encoded", {}, "day=240305&token=s3cret%2DT", 200},
        TokenCase{"wrong_bearer", {{"Authorization", "Bearer s3cret-t"}}, {}, 401},
        TokenCase{"prefix_only", {{"Authorization", "Bearer s3cret"}}, {}, 401},
        TokenCase{"longer", {{"Authorization", "Bearer s3cret-TT"}}, {}, 401},
        TokenCase{"basic_scheme", {{"Authorization", "Basic s3cret-T"}}, {}, 401},
        TokenCase{"bare_token", {{"Authorization", "s3cret-T"}}, {}, 401},
        TokenCase{"empty_bearer", {{"Authorization", "Bearer "}}, {}, 401},
        TokenCase{"wrong_query", {}, "token=nope", 401},
        TokenCase{"empty_query", {}, "token=", 401},
        TokenCase{"other_parameter", {}, "tok=s3cret-T", 401}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Router, DayListLinksCarryTheTokenTheyWereAskedWith) {
  // The space and the ampersand must be encoded again in the links; a bare ampersand would end the
  // token and start another parameter.
  RouterFixture f(QStringLiteral("a b&c"));
  f.writeLog("240305.txt", DayRows);
  const WebResponse answer = f.get("/days/", "token=a%20b%26c");
  ASSERT_EQ(answer.status, 200);
  EXPECT_TRUE(answer.body.contains("href=\"/days/240305.txt?token=a%20b%26c\"")) << answer.body.constData();
}

TEST(Router, ChartOfTodayUnlessADayIsGiven) {
  RouterFixture f;
  f.writeLog("240305.txt", DayRows);
  f.writeLog("240301.txt", "\"Time\",\"V01\",\"V02\",\"V03\",\"V04\"\r\n\"08:00\",1,2,3,4\r\n");
  f.facts.values[0].label = QStringLiteral("Boiler");
  const WebResponse today = f.get("/chart.png");
  EXPECT_EQ(today.status, 200);
  EXPECT_EQ(today.contentType, "image/png");
  // Two lines: two rows, and the empty row after them; the day's date and
  // the operator's labels above the chart. A line of column names gives no
  // row.
  EXPECT_EQ(today.body, "rows=3 width=800 05.03.2024 Boiler");
  // Pays for the first draw, so that the next does not depend on how many may come together.
  f.clockMs += ChartImages::MinDrawGapMs;
  // Widths go to the nearest step of 100, so 1234 is drawn as 1200; one row and the empty one
  // after it make 2.
  EXPECT_EQ(f.get("/chart.png", "day=240301&width=1234").body, "rows=2 width=1200 01.03.2024 Boiler");
  EXPECT_EQ(f.get("/chart.png", "day=240309").status, 404);
  // Refused by the router, though ChartImages::widthFor would take a width out of range to its
  // nearest limit.
  EXPECT_EQ(f.get("/chart.png", "width=-5").status, 400);
  EXPECT_EQ(f.get("/chart.png", "width=99999999").status, 400);
  EXPECT_EQ(f.get("/chart.png", "width=12px").status, 400);
}

TEST(Router, NowAndMetricsShowTheCurrentFacts) {
  RouterFixture f;
  f.facts.at = QDateTime::fromSecsSinceEpoch(1709626032);
  f.facts.values[0] = {QStringLiteral("Boiler:"), 21.7f, QStringLiteral("21.7"), f.facts.at};
  f.facts.status = {LinkState::Answered, LinkState::Answered};
  f.facts.samplingRunning = true;
  f.facts.sTime = 10;
  const WebResponse now = f.get("/api/now");
  ASSERT_EQ(now.status, 200);
  EXPECT_EQ(now.contentType, "application/json");
  const QJsonObject json = QJsonDocument::fromJson(now.body).object();
  // 21.7f widened to double is about 21.7000008, so the equality holds when the JSON carries the
  // short decimal and fails on the widened float.
  EXPECT_EQ(json["values"].toArray()[0].toObject()["value"].toDouble(), 21.7);
  EXPECT_EQ(json["status"].toObject()["text"].toString(), "Waiting for comm...");

  // Exact as a float, so the metrics line shows no rounding digits; the new value must appear in
  // the very next answer.
  f.facts.values[0].value = 3.25f;
  const WebResponse metrics = f.get("/metrics");
  EXPECT_EQ(metrics.contentType, "text/plain; version=0.0.4; charset=utf-8");
  EXPECT_TRUE(metrics.body.contains("kelvoras_value{probe=\"V01\",label=\"Boiler:\"} 3.25\n"));
  EXPECT_TRUE(metrics.body.contains("kelvoras_link_up 1\n"));
}

TEST(Router, PageIsSelfContained) {
  RouterFixture f;
  const WebResponse page = f.get("/");
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  // No resource from another site, nor a font or a style sheet file.
  for (const char* external : {"http:", "https:", "src=\"//", "<link", "@import", "url("}) {
    SCOPED_TRACE(external);
    // A plain search of the bytes, so even a mention in a text or a comment of the page fails.
    EXPECT_FALSE(page.body.contains(external));
  }
  EXPECT_TRUE(page.body.contains("max-width: 599px"));
}

}  // namespace
