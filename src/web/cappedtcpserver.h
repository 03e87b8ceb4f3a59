#pragma once

#include <QHash>
#include <QTcpServer>

class QTcpSocket;

// The listening socket of the web view, with the limits that keep a client
// from taking more than its share of the event loop that also samples:
// - at most MaxConnections open at once; one more is closed as soon as it
//   is accepted, so there is no queue of waiting connections;
// - a request larger than MaxRequestBytes gets 431 before the HTTP parser
//   has buffered more of it, and the connection is closed RefusedLingerMs
//   later (what comes meanwhile is dropped);
// - a connection that has not completed a request within IdleTimeoutMs of
//   opening or of its last response, and is not being sent one, is closed.
class CappedTcpServer : public QTcpServer {
  Q_OBJECT

public:
  static constexpr int MaxConnections = 100;
  static constexpr qint64 MaxRequestBytes = 16 * 1024;
  static constexpr int IdleTimeoutMs = 10000;
  static constexpr int RefusedLingerMs = 1000;

  explicit CappedTcpServer(QObject* parent = nullptr, int idleTimeoutMs = IdleTimeoutMs);

  int openConnections() const { return int(m_guards.size()); }
  // A whole request came in on the socket: its bytes no longer count
  // towards the limit, and the idle time starts anew.
  void requestHandled(QTcpSocket* socket);

protected:
  void incomingConnection(qintptr handle) override;

private:
  int m_idleTimeoutMs;
  QHash<QTcpSocket*, QObject*> m_guards;  // of every open connection, its limits
};
