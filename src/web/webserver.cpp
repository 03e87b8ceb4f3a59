/*
 * Carries requests from Qt's HTTP server to the router and writes the answers onto the connection
 * itself. A request is answered in one of three places: refusalOf() on its head when a body is
 * announced, handleRequest() in the normal case, and missingHandler() when that returns false. The
 * three share bytesOf() for the status line and fields, and each sees to it that a connection
 * about to close says so in its answer.
 */
#include "web/webserver.h"

#include "web/cappedtcpserver.h"
#include "web/clientconnection.h"
#include "web/digits.h"
#include "web/webrouter.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QTcpSocket>

namespace {
// The reason phrases of the statuses the router gives; HTTP allows none
// for any other.
QByteArray reasonOf(int status) {
  // A status newly given by the router needs its phrase here; without one the status line ends
  // after the number and a space.
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 503: return "Service Unavailable";
  }
  return {};
}

// Qt's enum key "Get" becomes "GET", the spelling the router compares with. A value without a key
// becomes "UNKNOWN", which the router does not accept as a method.
QByteArray methodName(QHttpServerRequest::Method method) {
  const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
  return QByteArray(key ? key : "Unknown").toUpper();
}

// Carries no Connection field: the callers add "close" themselves.
WebResponse badRequest() {
  return {400, "text/plain; charset=utf-8", {}, "Bad Request\n", {}};
}
}  // namespace

WebServer::WebServer(const WebRouter& router, QObject* parent, int idleTimeoutMs)
    : QAbstractHttpServer(parent), m_router(router), m_tcp(new CappedTcpServer(*this, this, idleTimeoutMs)) {}

WebServer::~WebServer() = default;

bool WebServer::start(const QHostAddress& address, quint16 port) {
  // Listening comes first, as Qt's bind() expects a server that already listens. On failure
  // nothing has been bound.
  if (!m_tcp->listen(address, port)) return false;
  bind(m_tcp);
  return true;
}

// The port really in use: after start() with port 0 it is the one the system chose.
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
  // The full body's size even when the body is left out, so HEAD reports the same length as GET.
  field("Content-Length", QByteArray::number(answer.bodySize()));
  field("X-Content-Type-Options", "nosniff");
  field("Referrer-Policy", "no-referrer");
  for (const auto& [name, value] : answer.headers) field(name, value);
  bytes.append("\r\n");
  if (withBody) bytes.append(answer.body);
  return bytes;
}

// No Content-Length at all is plain. "12" passes, while "+12" or "12, 12" does not, and neither do
// two fields, even equal ones.
bool WebServer::hasPlainLength(const WebRequest& request) {
  constexpr qsizetype MostDigits = 15;  // far past any request taken, far from overflowing
  const int count = request.headerCount("Content-Length");
  if (count == 0) return true;
  if (count > 1) return false;
  const QByteArray length = request.header("Content-Length").trimmed();
  return length.size() <= MostDigits && isDigits(length);
}

// Connection may come in several fields, each with a list of tokens, so all are read before
// deciding. "close" outweighs "keep-alive", and a version other than 1.0 or 1.1 closes.
bool WebServer::keepsOpen(const WebRequest& request) {
  bool close = false;
  bool keepAlive = false;
  for (const auto& [name, value] : request.headers) {
    if (QByteArrayView(name).compare("Connection", Qt::CaseInsensitive) != 0) continue;
    for (const QByteArray& token : value.split(',')) {
      close = close || token.trimmed().compare("close", Qt::CaseInsensitive) == 0;
      keepAlive = keepAlive || token.trimmed().compare("keep-alive", Qt::CaseInsensitive) == 0;
    }
  }
  // HTTP/1.1 keeps a connection open unless told; HTTP/1.0 only when told.
  return !close && (request.version == "HTTP/1.1" || (request.version == "HTTP/1.0" && keepAlive));
}

// Nothing is returned for a head without a body; handleRequest() answers that one. With a plain
// length the router's rules apply in order: given a valid token, POST gets 405 and GET gets 413.
std::optional<QByteArray> WebServer::refusalOf(const WebRequest& head) const {
  if (!head.declaresBody()) return std::nullopt;
  std::optional<WebResponse> refused = hasPlainLength(head) ? m_router.refusal(head) : std::optional(badRequest());
  if (!refused) return std::nullopt;
  // The announced body may still follow on the stream, where it would be taken for the next
  // request if the connection stayed open.
  refused->headers.emplaceBack("Connection", "close");
  return bytesOf(*refused, head.method != "HEAD");
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  ClientConnection* client = m_tcp->connectionOf(socket);
  if (!client) return true;  // closed already: nothing to answer on
  const QUrl url = request.url();
  // Path and query stay percent-encoded, since the router matches the path as it came and decodes
  // query values itself. The HTTP version comes from the connection's own record of the request.
  const WebRequest asked{methodName(request.method()), url.path(QUrl::FullyEncoded).toLatin1(),
                         url.query(QUrl::FullyEncoded).toLatin1(), request.headers(),
                         request.body().size(), client->requestTaken().version};
  // Refused in missingHandler, the one way Qt's server leaves an upgrade
  // request's socket as it was rather than hand it to its WebSocket side.
  if (!asked.header("Upgrade").isEmpty()) return false;

  // A request whose end is unclear leaves the rest of the stream unclear
  // too: it is answered and the connection closed.
  WebResponse answer = hasPlainLength(asked) ? m_router.route(asked) : badRequest();
  // Any 400 closes, including the router's own for a bad chart width.
  const bool closing = answer.status == 400 || !keepsOpen(asked);
  if (closing) answer.headers.emplaceBack("Connection", "close");
  const bool withBody = asked.method != "HEAD";
  // Head and body go separately, so a large body is not copied behind the head. HEAD drops both
  // the body and the stream.
  client->send(bytesOf(answer, false), withBody ? answer.body : QByteArray(), withBody ? answer.stream : nullptr);
  if (closing) client->closeWhenSent();
  return true;
}

// Reached for an upgrade request after handleRequest() returned false. The answer is sent before
// the close is asked for, so that it still goes out.
void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  Q_UNUSED(request);
  ClientConnection* client = m_tcp->connectionOf(socket);
  if (!client) return;
  WebResponse refused = badRequest();
  refused.headers.emplaceBack("Connection", "close");
  client->send(bytesOf(refused, true), {}, nullptr);
  client->closeWhenSent();
}
