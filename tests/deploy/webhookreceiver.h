#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

// The far end of Alertmanager's webhook: takes each POST on the loopback,
// keeps its JSON body and answers 200.
class WebhookReceiver {
public:
  WebhookReceiver();
  quint16 port() const { return m_server.serverPort(); }
  // Every notification received so far, in order, and its bytes as sent.
  const QList<QJsonObject>& notifications() const { return m_notifications; }
  const QList<QByteArray>& bodies() const { return m_bodies; }

private:
  void take(QTcpSocket* socket);

  QHash<QTcpSocket*, QByteArray> m_received;  // what has come of each connection's next request
  QList<QJsonObject> m_notifications;
  QList<QByteArray> m_bodies;
  // Last, so it goes first: its connections, closed with it, still find
  // the members above.
  QTcpServer m_server;
};
