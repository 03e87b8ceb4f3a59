// The server adapter on a real socket: limits and hostile requests, with
// the server and the client on the test's event loop.
#include "httpexchange.h"
#include "testsupport/daylines.h"
#include "testsupport/heldmemory.h"
#include "webfixture.h"

#include "web/cappedtcpserver.h"
#include "web/clientconnection.h"
#include "web/dayfilebodies.h"
#include "web/webserver.h"

#include <QFile>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <list>
#include <memory>

namespace {

constexpr int IdleMs = 400;

class Server : public ::testing::Test {
protected:
  void SetUp() override {
    f.writeLog("240305.txt", "\"h\",1,2,3,4\r\n\"08:00\",1,2,3,4\r\n");
    ASSERT_TRUE(server.start(QHostAddress::LocalHost, 0));
  }
  RouterFixture f;
  WebServer server{f.router, nullptr, IdleMs};
};

TEST_F(Server, AnswersRequestsOnOneConnectionAndHeadWithoutBody) {
  HttpExchange client(server.port());
  const HttpExchange::Response day = client.send(HttpExchange::get("/days/240305.txt"));
  EXPECT_EQ(day.status, 200);
  EXPECT_EQ(day.body, "\"h\",1,2,3,4\r\n\"08:00\",1,2,3,4\r\n");
  EXPECT_EQ(day.header("X-Content-Type-Options"), "nosniff");

  const HttpExchange::Response head = client.send("HEAD /api/now HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(head.status, 200);
  EXPECT_GT(head.header("Content-Length").toInt(), 100);
  // The next response follows at once: HEAD left no body on the wire.
  const HttpExchange::Response missing = client.send(HttpExchange::get("/days/%2e%2e/Probe.ini"));
  EXPECT_EQ(missing.status, 404);
  EXPECT_TRUE(client.isConnected());
}

TEST_F(Server, RefusesHostileRequestsAndServesOnAfterThem) {
  struct Case {
    const char* name;
    QByteArray request;
    int status;
  };
  const QByteArray hugeHeader = "GET /api/now HTTP/1.1\r\nHost: x\r\nX-Big: " + QByteArray(1 << 20, 'a') + "\r\n\r\n";
  const QByteArray hugeBody = "GET /api/now HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n" +
                              QByteArray(1 << 20, 'b');
  for (const Case& c : {Case{"1 MB header", hugeHeader, 431}, Case{"1 MB body", hugeBody, 413},
                        Case{"body on GET", "GET /api/now HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", 413},
                        Case{"POST", "POST /api/now HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
                        Case{"PROPFIND", "PROPFIND / HTTP/1.1\r\nHost: x\r\n\r\n", 405},
                        Case{"unknown method", "BREW /api/now HTTP/1.1\r\nHost: x\r\n\r\n", 405},
                        Case{"encoded traversal", HttpExchange::get("/days/..%2f..%2fetc%2fpasswd"), 404}}) {
    SCOPED_TRACE(c.name);
    HttpExchange hostile(server.port());
    EXPECT_EQ(hostile.send(c.request).status, c.status);
    if (c.status == 431 || c.status == 413) {
      EXPECT_TRUE(hostile.waitClosed(ClientConnection::RefusedLingerMs * 10));
    }
    HttpExchange next(server.port());
    EXPECT_EQ(next.send(HttpExchange::get("/metrics")).status, 200);
  }
}

TEST_F(Server, ClosesConnectionsBeyondTheCapAndServesWhenTheyClose) {
  std::list<HttpExchange> idle;
  for (int i = 0; i < CappedTcpServer::MaxConnections + 20; ++i) idle.emplace_back(server.port());
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return server.openConnections() == CappedTcpServer::MaxConnections &&
           std::count_if(idle.begin(), idle.end(), [](const HttpExchange& c) { return c.isClosed(); }) == 20;
  }, 10000)) << server.openConnections() << " open";
  // No queue: one more is closed too, not kept waiting.
  HttpExchange refused(server.port());
  EXPECT_EQ(refused.send(HttpExchange::get("/metrics")).status, 0);

  idle.clear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 10000));
  HttpExchange after(server.port());
  EXPECT_EQ(after.send(HttpExchange::get("/metrics")).status, 200);
}

TEST_F(Server, ClosesAConnectionWithoutAWholeRequestAfterTheIdleTime) {
  HttpExchange silent(server.port());
  HttpExchange slow(server.port());
  slow.send("GET /metrics HTTP/1.1\r\n", 50);  // a request begun, never ended
  HttpExchange served(server.port());
  EXPECT_EQ(served.send(HttpExchange::get("/metrics")).status, 200);
  EXPECT_TRUE(silent.waitClosed(IdleMs * 20));
  EXPECT_TRUE(slow.waitClosed(IdleMs * 20));
  EXPECT_TRUE(served.waitClosed(IdleMs * 20));
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
}

// However a connection ends, by the server's refusal, the HTTP parser's,
// a limit or the client, its slot is free again and the server answers
// the next client.
struct EndingCase {
  const char* name;
  QByteArray token;       // the server's
  QByteArray request;     // what the client sends, maybe nothing
  int status;             // the answer it gets; 0: none
  bool serverCloses;      // else the client closes after sending
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class ConnectionEnding : public ::testing::TestWithParam<EndingCase> {};

QByteArray upgrade(const QByteArray& protocol, const QByteArray& extra = {}) {
  return "GET / HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: " + protocol +
         "\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" + extra + "\r\n";
}

TEST_P(ConnectionEnding, FreesTheSlotAndServesTheNextClient) {
  const EndingCase& c = GetParam();
  RouterFixture f(QString::fromLatin1(c.token));
  WebServer server(f.router, nullptr, IdleMs);
  ASSERT_TRUE(server.start(QHostAddress::LocalHost, 0));
  {
    HttpExchange client(server.port());
    if (!c.request.isEmpty() && c.status != 0) {
      EXPECT_EQ(client.send(c.request).status, c.status);
    } else if (!c.request.isEmpty()) {
      client.send(c.request, IdleMs / 4);
    }
    if (c.serverCloses) {
      EXPECT_TRUE(client.waitClosed(IdleMs * 10));
    }
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, IdleMs * 10))
      << server.openConnections() << " open";
  const QByteArray bearer = c.token.isEmpty() ? QByteArray() : "Authorization: Bearer " + c.token + "\r\n";
  HttpExchange next(server.port());
  EXPECT_EQ(next.send(HttpExchange::get("/metrics", bearer)).status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ConnectionEnding,
    ::testing::Values(
        EndingCase{"WebSocketUpgrade", "", upgrade("websocket"), 400, true},
        EndingCase{"WebSocketUpgradeWithToken", "s3cret", upgrade("websocket", "Authorization: Bearer s3cret\r\n"), 400, true},
        EndingCase{"WebSocketUpgradeWithoutTheToken", "s3cret", upgrade("websocket"), 400, true},
        EndingCase{"OtherUpgrade", "", upgrade("h2c"), 400, true},
        EndingCase{"ParseError", "", "GARBAGE\r\n\r\n", 0, true},
        EndingCase{"LengthNoNumber", "", HttpExchange::get("/metrics", "Content-Length: abc\r\n"), 400, true},
        EndingCase{"LengthOverflowing", "", HttpExchange::get("/metrics", "Content-Length: 99999999999999999999999\r\n"), 400, true},
        EndingCase{"LengthTwice", "", HttpExchange::get("/metrics", "Content-Length: 0\r\nContent-Length: 0\r\n"), 400, true},
        EndingCase{"ConnectionClose", "", HttpExchange::get("/metrics", "Connection: close\r\n"), 200, true},
        EndingCase{"ClientClosesAfterAnswer", "", HttpExchange::get("/metrics"), 200, false},
        EndingCase{"ClientClosesMidRequest", "", "GET /metrics HTTP/1.1\r\nHo", 0, false},
        EndingCase{"Idle", "", "", 0, true},
        EndingCase{"SlowRequest", "", "GET /metrics HTTP/1.1\r\n", 0, true}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// Upgrade requests by the hundred, as fast as they connect: each is
// refused and closed, and none keeps its slot.
TEST_F(Server, ManyUpgradeRequestsAtOnceLeaveNoSlotTaken) {
  std::list<QTcpSocket> clients;
  for (int i = 0; i < CappedTcpServer::MaxConnections + 50; ++i) {
    QTcpSocket& client = clients.emplace_back();
    client.connectToHost(QHostAddress::LocalHost, server.port());
    QObject::connect(&client, &QTcpSocket::connected, &client, [&client] { client.write(upgrade("websocket")); });
  }
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return std::all_of(clients.begin(), clients.end(),
                       [](const QTcpSocket& c) { return c.state() == QAbstractSocket::UnconnectedState; });
  }, 20000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
  HttpExchange next(server.port());
  EXPECT_EQ(next.send(HttpExchange::get("/metrics")).status, 200);
}

// Pipelined requests on one connection each count only their own bytes:
// a stream of small requests far larger than one request may be is served.
TEST_F(Server, CountsEachPipelinedByteOnce) {
  HttpExchange client(server.port());
  const QByteArray request = HttpExchange::get("/api/now", "X-Pad: " + QByteArray(3000, 'p') + "\r\n");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QByteArray burst;
    for (int i = 0; i < 8; ++i) burst += request;  // 24 kB a burst, more than one request may hold
    EXPECT_EQ(client.send(burst).status, 200);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(client.send({}).status, 200);
  }
  EXPECT_TRUE(client.isConnected());
}

// Lines of a day file, `bytes` long or a little more.
QByteArray dayOf(qsizetype bytes) {
  QByteArray day;
  for (int i = 0; day.size() < bytes; ++i) day += logLine(i);
  return day;
}

// A client that asks for a large day file again and again and never reads
// an answer is closed once its unsent answers pass the bound; the memory it
// cost stays small, and another client is served meanwhile.
TEST_F(Server, AClientThatNeverReadsIsClosedWithBoundedMemory) {
  f.writeLog("240306.txt", dayOf(1 << 20));
  const qint64 before = heldMemoryKb();
  QTcpSocket greedy;
  greedy.setReadBufferSize(1);  // takes nothing off the line
  greedy.connectToHost(QHostAddress::LocalHost, server.port());
  ASSERT_TRUE(greedy.waitForConnected(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 1; }, 5000));
  QByteArray burst;
  for (int i = 0; i < 50; ++i) burst += HttpExchange::get("/days/240306.txt");
  bool closedByServer = false;
  for (int round = 0; round < 40 && !closedByServer; ++round) {
    greedy.write(burst);
    QTest::qWait(50);
    closedByServer = server.openConnections() == 0;
  }
  EXPECT_TRUE(closedByServer);
  EXPECT_LT(heldMemoryKb() - before, 50 * 1024) << HeldMemoryMeasure;
  HttpExchange other(server.port());
  EXPECT_EQ(other.send(HttpExchange::get("/days/240306.txt")).body.size(), dayOf(1 << 20).size());
}

// A day file too large to hold is sent from the open file in pieces, byte
// for byte; HEAD tells its length without reading it.
TEST_F(Server, SendsALargeDayFileInPieces) {
  const QByteArray day = dayOf(DayFileBodies::MaxCachedBytes * 3);
  f.writeLog("240307.txt", day);
  HttpExchange client(server.port());
  const HttpExchange::Response head = client.send("HEAD /days/240307.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("Content-Length").toLongLong(), day.size());
  const HttpExchange::Response got = client.send(HttpExchange::get("/days/240307.txt"));
  EXPECT_EQ(got.status, 200);
  EXPECT_TRUE(got.body == day);
  EXPECT_TRUE(client.isConnected());
}

// A large day file cut back while it is sent: the connection closes short
// of the announced length, so the client cannot take a part for the whole.
TEST_F(Server, ClosesWhenADayFileBeingSentIsCutBack) {
  const QByteArray day = dayOf(DayFileBodies::MaxCachedBytes * 8);
  f.writeLog("240308.txt", day);
  QTcpSocket slow;
  slow.setReadBufferSize(64 * 1024);
  slow.connectToHost(QHostAddress::LocalHost, server.port());
  ASSERT_TRUE(slow.waitForConnected(5000));
  slow.write(HttpExchange::get("/days/240308.txt"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return slow.bytesAvailable() > 0; }, 5000));
  f.writeLog("240308.txt", "");  // cut back to nothing
  slow.setReadBufferSize(0);
  QByteArray received;
  QObject::connect(&slow, &QTcpSocket::readyRead, &slow, [&] { received += slow.readAll(); });
  received += slow.readAll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return slow.state() == QAbstractSocket::UnconnectedState; }, 10000));
  received += slow.readAll();
  const qsizetype headEnd = received.indexOf("\r\n\r\n");
  ASSERT_GT(headEnd, 0);
  EXPECT_LT(received.size() - headEnd - 4, day.size());
  EXPECT_TRUE(day.startsWith(received.mid(headEnd + 4)));
}

// The bytes of an answer as they go out: a status line with the standard
// reason phrase of each status the router gives, the fields every answer
// carries, then the router's, and the body unless the request was HEAD.
TEST(WebServerAnswer, IsWrittenAsHttp) {
  struct Case {
    int status;
    const char* statusLine;
  };
  for (const Case& c : {Case{200, "HTTP/1.1 200 OK\r\n"}, Case{400, "HTTP/1.1 400 Bad Request\r\n"},
                        Case{401, "HTTP/1.1 401 Unauthorized\r\n"}, Case{404, "HTTP/1.1 404 Not Found\r\n"},
                        Case{405, "HTTP/1.1 405 Method Not Allowed\r\n"},
                        Case{503, "HTTP/1.1 503 Service Unavailable\r\n"}}) {
    SCOPED_TRACE(c.status);
    const WebResponse answer{c.status, "text/plain", {{"Allow", "GET, HEAD"}, {"Retry-After", "1"}}, "body\n", {}};
    const QByteArray fields = "Content-Type: text/plain\r\nContent-Length: 5\r\n"
                              "X-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n"
                              "Allow: GET, HEAD\r\nRetry-After: 1\r\n\r\n";
    EXPECT_EQ(WebServer::bytesOf(answer, true), c.statusLine + fields + "body\n");
    EXPECT_EQ(WebServer::bytesOf(answer, false), c.statusLine + fields);
  }
}

TEST(WebServerStart, FailsOnAPortInUse) {
  RouterFixture f;
  WebServer first(f.router);
  ASSERT_TRUE(first.start(QHostAddress::LocalHost, 0));
  WebServer second(f.router);
  EXPECT_FALSE(second.start(QHostAddress::LocalHost, first.port()));
}

}  // namespace
