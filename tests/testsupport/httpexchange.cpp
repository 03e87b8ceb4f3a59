/*
 * Talks raw HTTP/1.1 to a server on the loopback address over one socket. The readyRead handler
 * gathers arriving bytes in one buffer while events are handled, and send cuts a whole response
 * off its front. Bytes past that response stay for the next send.
 */
#include "testsupport/httpexchange.h"

QByteArray HttpExchange::Response::header(QByteArrayView name) const {
  for (const QByteArray& line : head.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    // A line without a colon, such as the usual status line, gives -1 and must not reach first().
    if (colon > 0 && QByteArrayView(line).first(colon).compare(name, Qt::CaseInsensitive) == 0)
      return line.mid(colon + 1).trimmed();
  }
  return {};
}

HttpExchange::HttpExchange(quint16 port) {
  QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { m_received += m_socket.readAll(); });
  m_socket.connectToHost(QHostAddress::LocalHost, port);
  // Connected or not, the socket's state tells: a test that needs the
  // connection sees it fail at its first request.
  static_cast<void>(QTest::qWaitFor([this] { return m_socket.state() != QAbstractSocket::ConnectingState &&
                                  m_socket.state() != QAbstractSocket::HostLookupState; },
                  10000));
}

QByteArray HttpExchange::get(const QByteArray& target, const QByteArray& headers) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

std::optional<HttpExchange::Response> HttpExchange::takeResponse(bool toHead) {
  const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
  if (headEnd < 0) return std::nullopt;
  Response response;
  response.head = m_received.left(headEnd);
  // A missing Content-Length reads as 0, so such a response is taken with an empty body.
  const qsizetype length = toHead ? 0 : response.header("Content-Length").toLongLong();
  if (m_received.size() < headEnd + 4 + length) return std::nullopt;
  response.body = m_received.mid(headEnd + 4, length);
  // In "HTTP/1.1 200 OK" the code takes characters 9 to 11, so the version must be eight
  // characters long.
  response.status = response.head.mid(9, 3).toInt();
  m_received.remove(0, headEnd + 4 + length);
  return response;
}

HttpExchange::Response HttpExchange::send(const QByteArray& request, int timeoutMs) {
  m_socket.write(request);
  std::optional<Response> response;
  const bool toHead = request.startsWith("HEAD ");
  // No answer in time is an empty response (status 0), which the test checks.
  static_cast<void>(QTest::qWaitFor([&] { return (response = takeResponse(toHead)) || isClosed(); }, timeoutMs));
  return response.value_or(Response{});
}

bool HttpExchange::waitClosed(int timeoutMs) {
  return QTest::qWaitFor([this] { return isClosed(); }, timeoutMs);
}
