/*
 * Speaks just enough HTTP on a free loopback port: socket signals, which need a running event
 * loop, fill one buffer per connection, and whole requests are cut from its front.
 */
#include "webhookreceiver.h"

#include <QJsonDocument>
#include <QTcpSocket>

WebhookReceiver::WebhookReceiver() {
  m_server.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { take(socket); });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        m_received.remove(socket);
        // The socket is still emitting its signal here, so it is deleted later, from the event
        // loop.
        socket->deleteLater();
      });
    }
  });
}

// Requests on one connection (Alertmanager keeps it open) come one after
// another, each with its Content-Length.
void WebhookReceiver::take(QTcpSocket* socket) {
  QByteArray& received = m_received[socket];
  received += socket->readAll();
  for (;;) {
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    qsizetype length = 0;
    for (const QByteArray& line : received.left(headEnd).split('\n'))
      if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    // The body may come in a later read: nothing is removed until head, blank line and body are
    // all there.
    if (received.size() < headEnd + 4 + length) return;
    const QByteArray body = received.mid(headEnd + 4, length);
    // What follows is the start of the next request, which the loop tries at once.
    received.remove(0, headEnd + 4 + length);
    m_bodies.append(body);
    m_notifications.append(QJsonDocument::fromJson(body).object());
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  }
}
