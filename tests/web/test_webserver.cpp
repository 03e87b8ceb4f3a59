// The server adapter on a real socket: limits and hostile requests, with
// the server and the client on the test's event loop.
#include "httpexchange.h"
#include "webfixture.h"

#include "web/cappedtcpserver.h"
#include "web/webserver.h"

#include <gtest/gtest.h>
#include <list>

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
  for (const Case& c : {Case{"1 MB header", hugeHeader, 431}, Case{"1 MB body", hugeBody, 431},
                        Case{"body on GET", "GET /api/now HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", 400},
                        Case{"POST", "POST /api/now HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
                        Case{"PROPFIND", "PROPFIND / HTTP/1.1\r\nHost: x\r\n\r\n", 405},
                        Case{"unknown method", "BREW /api/now HTTP/1.1\r\nHost: x\r\n\r\n", 405},
                        Case{"encoded traversal", HttpExchange::get("/days/..%2f..%2fetc%2fpasswd"), 404}}) {
    SCOPED_TRACE(c.name);
    HttpExchange hostile(server.port());
    EXPECT_EQ(hostile.send(c.request).status, c.status);
    if (c.status == 431) {
      EXPECT_TRUE(hostile.waitClosed(CappedTcpServer::RefusedLingerMs * 10));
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
    const WebResponse answer{c.status, "text/plain", {{"Allow", "GET, HEAD"}, {"Retry-After", "1"}}, "body\n"};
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
