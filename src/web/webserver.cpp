#include "web/webserver.h"

#include "web/cappedtcpserver.h"
#include "web/webrouter.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QWebSocket>

namespace {
QByteArray methodName(QHttpServerRequest::Method method) {
  const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
  return QByteArray(key ? key : "Unknown").toUpper();
}
}  // namespace

WebServer::WebServer(const WebRouter& router, QObject* parent, int idleTimeoutMs)
    : QAbstractHttpServer(parent), m_router(router), m_tcp(new CappedTcpServer(this, idleTimeoutMs)) {
  connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &WebServer::closeWebSockets);
}

WebServer::~WebServer() = default;

bool WebServer::start(const QHostAddress& address, quint16 port) {
  if (!m_tcp->listen(address, port)) return false;
  bind(m_tcp);
  return true;
}

quint16 WebServer::port() const {
  return m_tcp->serverPort();
}

int WebServer::openConnections() const {
  return m_tcp->openConnections();
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  m_tcp->requestHandled(socket);
  const QUrl url = request.url();
  const WebRequest asked{methodName(request.method()), url.path(QUrl::FullyEncoded).toLatin1(),
                         url.query(QUrl::FullyEncoded).toLatin1(), request.headers(),
                         request.body().size()};
  const WebResponse answer = m_router.route(asked);

  QHttpServerResponder responder = makeResponder(request, socket);
  responder.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
  responder.writeHeader("Content-Type", answer.contentType);
  responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
  responder.writeHeader("X-Content-Type-Options", "nosniff");
  responder.writeHeader("Referrer-Policy", "no-referrer");
  for (const auto& [name, value] : answer.headers) responder.writeHeader(name, value);
  responder.writeBody(asked.method == "HEAD" ? QByteArray() : answer.body);
  return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  // handleRequest answers every request, so this is never reached; it still
  // answers rather than leave a client waiting.
  makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

void WebServer::closeWebSockets() {
  while (hasPendingWebSocketConnections()) nextPendingWebSocketConnection()->close();
}
