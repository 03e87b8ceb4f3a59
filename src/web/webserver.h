#pragma once

#include "web/cappedtcpserver.h"
#include "web/webmessage.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

class WebRouter;

// The HTTP side of the web view on the program's event loop: Qt's HTTP
// server parses each request on a CappedTcpServer, the router answers it,
// and the answer goes back as it is (to HEAD without its body), written in
// one piece. Upgrades to WebSocket are closed at once.
class WebServer : public QAbstractHttpServer {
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
  // (the router's after the ones every answer carries) and the body.
  static QByteArray bytesOf(const WebResponse& answer, bool withBody);

protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
  void closeWebSockets();

  const WebRouter& m_router;
  CappedTcpServer* m_tcp;
};
