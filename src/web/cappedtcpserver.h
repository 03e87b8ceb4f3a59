#pragma once

#include <QHash>
#include <QTcpServer>

class ClientConnection;
class QTcpSocket;
class RequestJudge;

// The listening socket of the web view, with the limits that keep a client
// from taking more than its share of the event loop that also samples: at
// most MaxConnections open at once, one more closed as soon as it is
// accepted, so there is no queue of waiting connections; each connection
// keeps its own limits (ClientConnection) and has its requests' heads
// judged by the judge given.
class CappedTcpServer : public QTcpServer {
  Q_OBJECT

public:
  static constexpr int MaxConnections = 100;
  static constexpr int IdleTimeoutMs = 10000;

  explicit CappedTcpServer(const RequestJudge& judge, QObject* parent = nullptr, int idleTimeoutMs = IdleTimeoutMs);
  ~CappedTcpServer() override;

  int openConnections() const { return int(m_connections.size()); }
  // The connection of a socket this server accepted and that is still
  // open; null otherwise.
  ClientConnection* connectionOf(QTcpSocket* socket) const { return m_connections.value(socket); }

protected:
  void incomingConnection(qintptr handle) override;

private:
  const RequestJudge& m_judge;
  int m_idleTimeoutMs;
  QHash<QTcpSocket*, ClientConnection*> m_connections;  // each removes itself as it ends
};
