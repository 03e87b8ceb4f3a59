#include "web/cappedtcpserver.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {
// What the server keeps of one open connection; a child of its socket.
class Guard : public QObject {
public:
  Guard(QTcpSocket* socket, int idleTimeoutMs) : QObject(socket), m_idle(this) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleTimeoutMs);
    connect(&m_idle, &QTimer::timeout, socket, &QTcpSocket::abort);
    m_idle.start();
  }

  void restartIdle() { m_idle.start(); }
  void requestTaken() {
    m_pending = 0;
    m_idle.start();
  }
  // The bytes that just arrived; false once the request outgrows the limit.
  bool takeBytes(qint64 count) {
    m_pending += count;
    return m_pending <= CappedTcpServer::MaxRequestBytes;
  }
  // The request was refused: its bytes are read and dropped for a short
  // while before the connection closes, as closing while the client still
  // sends would reset the connection and lose the refusal on its way.
  void refuse() {
    refused = true;
    m_idle.setInterval(std::min(m_idle.interval(), CappedTcpServer::RefusedLingerMs));
    m_idle.start();
  }
  bool refused = false;

private:
  QTimer m_idle;
  qint64 m_pending = 0;
};
}  // namespace

CappedTcpServer::CappedTcpServer(QObject* parent, int idleTimeoutMs)
    : QTcpServer(parent), m_idleTimeoutMs(idleTimeoutMs) {}

void CappedTcpServer::requestHandled(QTcpSocket* socket) {
  if (QObject* guard = m_guards.value(socket)) static_cast<Guard*>(guard)->requestTaken();
}

void CappedTcpServer::incomingConnection(qintptr handle) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(handle) || m_guards.size() >= MaxConnections) {
    socket->abort();
    delete socket;
    return;
  }
  auto* guard = new Guard(socket, m_idleTimeoutMs);
  m_guards.insert(socket, guard);
  connect(socket, &QObject::destroyed, this, [this, socket] { m_guards.remove(socket); });
  connect(socket, &QTcpSocket::bytesWritten, guard, &Guard::restartIdle);
  // Connected before the HTTP server's own handler, so this one sees new
  // bytes first and can take them away from it.
  connect(socket, &QTcpSocket::readyRead, guard, [socket, guard] {
    if (!guard->refused && guard->takeBytes(socket->bytesAvailable())) return;
    socket->readAll();  // never to be parsed
    if (guard->refused) return;
    guard->refuse();
    socket->write("HTTP/1.1 431 Request Header Fields Too Large\r\n"
                  "Content-Length: 0\r\nConnection: close\r\n\r\n");
  });
  // QTcpServer announces it (newConnection) once this returns.
  addPendingConnection(socket);
}
