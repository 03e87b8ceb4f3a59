#include "web/cappedtcpserver.h"

#include "web/clientconnection.h"

#include <QTcpSocket>

CappedTcpServer::CappedTcpServer(const RequestJudge& judge, QObject* parent, int idleTimeoutMs)
    : QTcpServer(parent), m_judge(judge), m_idleTimeoutMs(idleTimeoutMs) {}

CappedTcpServer::~CappedTcpServer() {
  // Ended here, while the count they leave is still there to leave.
  const QList<QTcpSocket*> sockets = m_connections.keys();
  for (QTcpSocket* socket : sockets) delete socket;
}

void CappedTcpServer::incomingConnection(qintptr handle) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(handle) || m_connections.size() >= MaxConnections) {
    socket->abort();
    delete socket;
    return;
  }
  m_connections.insert(socket, new ClientConnection(socket, m_judge, m_idleTimeoutMs,
                                                    [this, socket] { m_connections.remove(socket); }));
  // QTcpServer announces it (newConnection) once this returns.
  addPendingConnection(socket);
}
