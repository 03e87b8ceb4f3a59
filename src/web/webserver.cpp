#include "web/webserver.h"

#include "web/cappedtcpserver.h"
#include "web/webrouter.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QWebSocket>

namespace {
// The reason phrases of the statuses the router gives; HTTP allows none
// for any other.
QByteArray reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 503: return "Service Unavailable";
  }
  return {};
}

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

QByteArray WebServer::bytesOf(const WebResponse& answer, bool withBody) {
  constexpr qsizetype FieldsBytes = 512;  // room for the status line and fields
  QByteArray bytes;
  bytes.reserve(FieldsBytes + (withBody ? answer.body.size() : 0));
  bytes.append("HTTP/1.1 ").append(QByteArray::number(answer.status)).append(' ');
  bytes.append(reasonOf(answer.status)).append("\r\n");
  const auto field = [&bytes](QByteArrayView name, QByteArrayView value) {
    bytes.append(name).append(": ").append(value).append("\r\n");
  };
  field("Content-Type", answer.contentType);
  field("Content-Length", QByteArray::number(answer.body.size()));
  field("X-Content-Type-Options", "nosniff");
  field("Referrer-Policy", "no-referrer");
  for (const auto& [name, value] : answer.headers) field(name, value);
  bytes.append("\r\n");
  if (withBody) bytes.append(answer.body);
  return bytes;
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  m_tcp->requestHandled(socket);
  const QUrl url = request.url();
  const WebRequest asked{methodName(request.method()), url.path(QUrl::FullyEncoded).toLatin1(),
                         url.query(QUrl::FullyEncoded).toLatin1(), request.headers(),
                         request.body().size()};
  // The answer in one piece, handed to the system at once: left to the
  // socket's buffer it would wait for the event loop to report the socket
  // writable, a round of the loop per answer (a third of the processor time
  // of a request under load).
  socket->write(bytesOf(m_router.route(asked), asked.method != "HEAD"));
  socket->flush();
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
