#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <QTest>
#include <optional>

// A raw HTTP client on the test's own event loop, so a server in the same
// thread can answer while the test waits.
class HttpExchange {
public:
  struct Response {
    int status = 0;  // 0: the connection closed without a whole response
    QByteArray head;
    QByteArray body;
    QByteArray header(QByteArrayView name) const;
  };

  explicit HttpExchange(quint16 port);

  bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
  bool isClosed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
  // Sends the bytes and waits for one whole response (the body by its
  // Content-Length), or for the server to close, or the time to run out.
  Response send(const QByteArray& request, int timeoutMs = 10000);
  // Waits for the server to close the connection.
  bool waitClosed(int timeoutMs);

  // One request GET <target> with the given extra header lines.
  static QByteArray get(const QByteArray& target, const QByteArray& headers = {});

private:
  // A response to HEAD has no body, whatever its Content-Length says.
  std::optional<Response> takeResponse(bool toHead);

  QTcpSocket m_socket;
  QByteArray m_received;
};
