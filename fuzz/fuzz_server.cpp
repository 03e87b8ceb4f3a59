// Mutated request streams through the real web server on loopback sockets:
// Qt's HTTP parser, the connection limits and the router together.
// The input's first byte picks how many clients send it (1 to 4), how each
// ends (closing at once, or after its output is flushed) and how many of
// the next bytes (0 to 7) are split points: each the length of one piece
// (1 to 256), the event loop running between pieces, so that the parser
// meets requests split anywhere. The rest of the input is the stream of
// bytes every client sends.
// Properties: no crash, and once the clients have closed, the server's
// count of open connections is back at 0 within a bounded time, whatever
// the requests were (a slot that is never freed closes the web view for
// good once 100 are lost).
#include "web/webfixture.h"
#include "web/webserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int RoundMs = 2;
// Long enough for an answer on loopback, short enough for many runs a second.
constexpr int AnswerWaitMs = 40;
// Beyond the server's linger after a refused request (1 s).
constexpr int CloseWaitMs = 3000;

// The application, a router over a temporary log folder and the server,
// made once and kept for the whole run (never destroyed, so nothing of Qt's
// outlives the application at exit).
struct Site {
  Site() {
    f.writeLog("240305.txt", "\"h\",1,2,3,4\r\n\"08:00\",1,2,3,4\r\n");
    if (!server.start(QHostAddress::LocalHost, 0)) std::abort();
  }
  RouterFixture f;
  WebServer server{f.router};
};

Site& site() {
  static int argc = 1;
  static char name[] = "fuzz_server";
  static char* argv[] = {name, nullptr};
  // The replay program makes its own application; libFuzzer does not.
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  static Site* site = new Site;
  return *site;
}

// Runs the event loop in short rounds until `done` holds or `ms` pass.
bool runUntil(const std::function<bool()>& done, int ms) {
  const QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QEventLoop loop;
    QTimer::singleShot(RoundMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Site& s = site();
  const int clientCount = 1 + (data[0] & 0x03);
  const bool flushBeforeClose = data[0] & 0x04;
  const std::size_t splitCount = std::min<std::size_t>((data[0] >> 3) & 0x07, size - 1);
  const std::size_t header = 1 + splitCount;
  const QByteArray stream(reinterpret_cast<const char*>(data + header), qsizetype(size - header));
  std::vector<qsizetype> pieces;
  for (std::size_t i = 1; i < header; ++i) pieces.push_back(qsizetype(data[i]) + 1);
  pieces.push_back(stream.size());  // the rest

  std::vector<std::unique_ptr<QTcpSocket>> clients;
  for (int i = 0; i < clientCount; ++i) {
    clients.push_back(std::make_unique<QTcpSocket>());
    clients.back()->connectToHost(QHostAddress::LocalHost, s.server.port());
  }
  auto all = [&](const std::function<bool(QTcpSocket&)>& holds) {
    for (const auto& client : clients)
      if (!holds(*client)) return false;
    return true;
  };
  runUntil([&] { return all([](QTcpSocket& c) { return c.state() != QAbstractSocket::ConnectingState; }); },
           CloseWaitMs);

  qsizetype at = 0;
  for (const qsizetype piece : pieces) {
    if (at >= stream.size()) break;
    for (const auto& client : clients) client->write(stream.mid(at, piece));
    at += piece;
    runUntil([] { return false; }, RoundMs);
    for (const auto& client : clients) client->readAll();  // answers are read, not kept
  }
  // Answered or closed by the server, or still waiting for more bytes.
  runUntil([&] {
    return all([](QTcpSocket& c) { return c.bytesAvailable() > 0 || c.state() == QAbstractSocket::UnconnectedState; });
  }, AnswerWaitMs);

  for (const auto& client : clients) {
    if (flushBeforeClose)
      client->disconnectFromHost();
    else
      client->abort();
  }
  runUntil([&] { return all([](QTcpSocket& c) { return c.state() == QAbstractSocket::UnconnectedState; }); },
           CloseWaitMs);
  clients.clear();
  if (!runUntil([&] { return s.server.openConnections() == 0; }, CloseWaitMs)) std::abort();
  return 0;
}
