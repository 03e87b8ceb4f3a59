// The server adapter on a real socket: limits and hostile requests, with
// the server and the client on the test's event loop.
#include "testsupport/httpexchange.h"
#include "testsupport/daylines.h"
#include "testsupport/heldmemory.h"
#include "webfixture.h"

#include "web/cappedtcpserver.h"
#include "web/clientconnection.h"
#include "web/dayfilebodies.h"
#include "web/webserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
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
        EndingCase{"ConnectionCloseAmongTokens", "", HttpExchange::get("/metrics", "Connection: keep-alive, close\r\n"), 200, true},
        EndingCase{"ConnectionCloseInCapitals", "", HttpExchange::get("/metrics", "Connection: CLOSE\r\n"), 200, true},
        EndingCase{"ConnectionCloseInASecondField", "", HttpExchange::get("/metrics", "Connection: keep-alive\r\nConnection: TE,Close\r\n"), 200, true},
        EndingCase{"Http10", "", "GET /metrics HTTP/1.0\r\nHost: x\r\n\r\n", 200, true},
        EndingCase{"Http10KeepAliveClose", "", "GET /metrics HTTP/1.0\r\nConnection: keep-alive, close\r\n\r\n", 200, true},
        EndingCase{"BodyAnnouncedOnly", "", HttpExchange::get("/metrics", "Content-Length: 1000000\r\n"), 413, true},
        EndingCase{"ChunkedBodyAnnouncedOnly", "", HttpExchange::get("/metrics", "Transfer-Encoding: chunked\r\n"), 413, true},
        EndingCase{"BodyWithoutTheToken", "s3cret", HttpExchange::get("/metrics", "Content-Length: 1000000\r\n"), 401, true},
        EndingCase{"PostWithABody", "", "POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n", 405, true},
        EndingCase{"ClientClosesAfterAnswer", "", HttpExchange::get("/metrics"), 200, false},
        EndingCase{"ClientClosesMidRequest", "", "GET /metrics HTTP/1.1\r\nHo", 0, false},
        EndingCase{"Idle", "", "", 0, true},
        EndingCase{"SlowRequest", "", "GET /metrics HTTP/1.1\r\n", 0, true}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// After its answer a connection stays open for the next request unless
// the request said otherwise.
TEST_F(Server, KeepsAConnectionOpenUnlessTheRequestSaysOtherwise) {
  for (const QByteArray& request :
       {HttpExchange::get("/metrics"), HttpExchange::get("/metrics", "Connection: keep-alive\r\n"),
        HttpExchange::get("/metrics", "Connection: Keep-Alive, TE\r\n"),
        QByteArray("GET /metrics HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n")}) {
    SCOPED_TRACE(request.constData());
    HttpExchange client(server.port());
    EXPECT_EQ(client.send(request).status, 200);
    EXPECT_EQ(client.send(HttpExchange::get("/api/now")).status, 200);
    EXPECT_TRUE(client.isConnected());
  }
}

// A request's head however its bytes come, split anywhere (inside the
// empty line that ends it too): answered once whole; one that takes more
// than its limit from its first byte without ending is refused, and so is
// one that announces a body, as soon as its head is there.
TEST_F(Server, JudgesAHeadHoweverItsBytesArrive) {
  struct Case {
    const char* name;
    QList<QByteArray> arrivals;
    int status;
  };
  const QByteArray longLine = "X-Pad: " + QByteArray(4000, 'p') + "\r\n";
  for (const Case& c :
       {Case{"split in its empty line", {"GET /api/n", "ow HTTP/1.1\r\nHost: x\r", "\n\r", "\n"}, 200},
        Case{"ended by LF alone", {"GET /api/now HTTP/1.1\nHost: x\n", "\n"}, 200},
        Case{"after empty lines", {"\r\n\r\n", "GET /api/now HTTP/1.1\r\n\r\n"}, 200},
        Case{"long lines in arrivals", {"GET /api/now HTTP/1.1\r\n", longLine, longLine, longLine, longLine, longLine}, 431},
        Case{"endless empty lines", {QByteArray(10000, '\n'), QByteArray(10000, '\n')}, 431},
        Case{"body announced in a later arrival", {"GET /api/now HTTP/1.1\r\nContent-", "Length: 9\r\n\r", "\n"}, 413}}) {
    SCOPED_TRACE(c.name);
    HttpExchange client(server.port());
    for (qsizetype i = 0; i + 1 < c.arrivals.size(); ++i) {
      EXPECT_EQ(client.send(c.arrivals[i], 50).status, 0);
    }
    EXPECT_EQ(client.send(c.arrivals.last()).status, c.status);
    if (c.status != 200) {
      EXPECT_TRUE(client.waitClosed(ClientConnection::RefusedLingerMs * 10));
    }
  }
}

// A body of a gibibyte with an empty line every 8 KiB, announced and sent
// at once without waiting: refused by its head, and the connection closed
// long before the body could have been read, with the server's memory
// barely grown.
TEST_F(Server, RefusesAGibibyteBodyByItsHeadWithBoundedMemory) {
  constexpr qint64 BodyBytes = qint64(1) << 30;
  const qint64 before = heldMemoryKb();
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, server.port());
  ASSERT_TRUE(client.waitForConnected(5000));
  QByteArray block(8 * 1024 - 4, 'b');
  block += "\r\n\r\n";
  const QByteArray head =
      "GET /api/now HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(BodyBytes) + "\r\n\r\n";
  qint64 given = 0;  // of the body, to the client's socket
  const auto topUp = [&] {
    while (client.state() == QAbstractSocket::ConnectedState && client.bytesToWrite() < 1024 * 1024 &&
           given < BodyBytes) {
      client.write(block);
      given += block.size();
    }
  };
  QByteArray received;
  QObject::connect(&client, &QTcpSocket::bytesWritten, &client, topUp);
  QObject::connect(&client, &QTcpSocket::readyRead, &client, [&] { received += client.readAll(); });
  client.write(head);
  topUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 20000));
  EXPECT_TRUE(received.startsWith("HTTP/1.1 413 ")) << received.left(200).constData();
  const qint64 sent = given - client.bytesToWrite();
  EXPECT_LT(sent, 64 * 1024 * 1024) << "of the body's " << BodyBytes << " bytes got through before the close";
  EXPECT_LT(heldMemoryKb() - before, 16 * 1024) << HeldMemoryMeasure;
  std::printf("a body of 1 GiB refused by its head: %lld bytes of it sent before the close; memory grew %lld kB\n",
              static_cast<long long>(sent), static_cast<long long>(heldMemoryKb() - before));
  HttpExchange next(server.port());
  EXPECT_EQ(next.send(HttpExchange::get("/metrics")).status, 200);
}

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
// an answer has its requests wait once its unsent answers reach the bound,
// and is closed when it has taken nothing for the idle time; the memory it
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

// As many clients as may connect, each asking twice at once for a day of
// 2 MiB and reading nothing: what the server holds for them stays within
// its bound per client (their second requests wait unread), the event loop
// keeps turning, and a client that reads is served meanwhile.
TEST_F(Server, ClientsThatNeverReadHoldNoMoreThanTheirBound) {
  const QByteArray day = dayOf(DayFileBodies::MaxCachedBytes - 4096);
  f.writeLog("240306.txt", day);
  constexpr int PatientMs = 5000;  // the clients are all connected well before they are cut
  WebServer patient(f.router, nullptr, PatientMs);
  ASSERT_TRUE(patient.start(QHostAddress::LocalHost, 0));
  HttpExchange warm(patient.port());  // the day read once, before the count starts
  ASSERT_EQ(warm.send(HttpExchange::get("/days/240306.txt", "Connection: close\r\n")).body.size(), day.size());
  ASSERT_TRUE(QTest::qWaitFor([&] { return patient.openConnections() == 0; }, 5000));
  const qint64 before = heldMemoryKb();
  QElapsedTimer sinceTick;
  qint64 longestGapMs = 0;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
    longestGapMs = std::max(longestGapMs, sinceTick.restart());
  });
  ticks.start(10);
  sinceTick.start();
  std::list<QTcpSocket> greedy;
  for (int i = 0; i < CappedTcpServer::MaxConnections - 1; ++i) {
    QTcpSocket& client = greedy.emplace_back();
    client.setReadBufferSize(1);  // takes nothing off the line
    client.connectToHost(QHostAddress::LocalHost, patient.port());
    QObject::connect(&client, &QTcpSocket::connected, &client, [&client] {
      client.write(HttpExchange::get("/days/240306.txt") + HttpExchange::get("/days/240306.txt"));
    });
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return patient.openConnections() == CappedTcpServer::MaxConnections - 1; }, 10000))
      << patient.openConnections();
  QTest::qWait(500);  // all asked, and answered as far as the system takes
  const qint64 grownKb = heldMemoryKb() - before;
  HttpExchange reader(patient.port());
  EXPECT_EQ(reader.send(HttpExchange::get("/days/240306.txt")).body.size(), day.size());
  std::printf("%d clients reading nothing, each asking twice for a day of %lld bytes: memory grew %lld kB; "
              "the event loop's longest gap %lld ms\n",
              CappedTcpServer::MaxConnections - 1, static_cast<long long>(day.size()),
              static_cast<long long>(grownKb), static_cast<long long>(longestGapMs));
  // Beside the system's buffers, a client costs its socket's pieces and
  // what it sent, a few hundred kB at most.
  EXPECT_LT(grownKb, 64 * 1024) << HeldMemoryMeasure;
  // Each holds an answer it has not taken: cut after the idle time.
  EXPECT_TRUE(QTest::qWaitFor([&] { return patient.openConnections() == 0; }, PatientMs * 3));
}

// A client that pipelines many requests for a large answer and reads as
// they come is served every one of them, in order: its requests wait while
// it holds its bound, rather than it being cut.
TEST_F(Server, ServesEveryAnswerToAClientThatReadsAsItPipelines) {
  const QByteArray day = dayOf(275 * 1000);
  f.writeLog("240306.txt", day);
  HttpExchange client(server.port());
  QByteArray burst;
  for (int i = 0; i < 40; ++i) burst += HttpExchange::get("/days/240306.txt");
  int served = client.send(burst).body == day;
  while (served < 40 && client.send({}).body == day) ++served;
  EXPECT_EQ(served, 40);
  EXPECT_TRUE(client.isConnected());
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
