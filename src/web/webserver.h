#pragma once

#include "web/cappedtcpserver.h"
#include "web/requestjudge.h"
#include "web/webmessage.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

class WebRouter;

// The HTTP side of the web view on the program's event loop: Qt's HTTP
// server parses each request on a CappedTcpServer, the router answers it,
// and the answer goes back on the request's connection (to HEAD without its
// body). A request that asks for a protocol upgrade (WebSocket or any
// other) gets 400; so does one whose length is unclear (a Content-Length
// that is no number, too large or given twice). A request whose head
// announces a body is answered by its head alone (the router's refusal, or
// that 400), before the body is kept. After a 400, after an answer to a
// request with "close" among its Connection tokens, and after one to an
// HTTP/1.0 request without "keep-alive" among them, the connection closes.
class WebServer : public QAbstractHttpServer, private RequestJudge {
  Q_OBJECT

public:
  explicit WebServer(const WebRouter& router, QObject* parent = nullptr,
                     int idleTimeoutMs = CappedTcpServer::IdleTimeoutMs);
  ~WebServer() override;

  // False when the address and port cannot be listened on.
  bool start(const QHostAddress& address, quint16 port);
  quint16 port() const;
  int openConnections() const;

  // The answer as it goes on the connection: status line, header fields
  // (the router's after the ones every answer carries) and the body held in
  // memory.
  static QByteArray bytesOf(const WebResponse& answer, bool withBody);
  // The request leaves its connection open after its answer.
  static bool keepsOpen(const WebRequest& request);
  // The request's length is plain: at most one Content-Length, of digits.
  static bool hasPlainLength(const WebRequest& request);

protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
  std::optional<QByteArray> refusalOf(const WebRequest& head) const override;

  const WebRouter& m_router;
  CappedTcpServer* m_tcp;
};
