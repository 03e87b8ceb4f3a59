#pragma once

#include "web/webmessage.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class QTcpSocket;

// What the web view keeps of one open connection, a child of its socket,
// so that it lives exactly as long as the socket does; its end tells the
// server that the connection's slot is free, however the socket ended
// (closed by the client, by a limit, or given up by the HTTP parser, which
// may cut every connection of the socket's signals).
// It keeps the connection's limits:
// - a request larger than MaxRequestBytes is refused (431) before the HTTP
//   parser sees more of it; each byte counts once, towards the request it
//   belongs to, so pipelined requests are no larger for coming together;
// - answers go out in order, each as soon as the socket holds less than
//   PieceBytes; a body from a file is read a piece at a time as the client
//   takes it. A client that leaves more than MaxUnsentBytes unsent, or
//   more than MaxQueuedAnswers answers waiting, and asks for more is closed:
//   what one client costs in memory is bounded, however many requests it
//   sends without reading;
// - a connection that has not completed a request within the idle time of
//   opening or of the last bytes it took, is closed: gracefully when it
//   owes the client nothing more, so a slow reader still gets what the
//   system holds for it; cut otherwise.
class ClientConnection : public QObject {
  Q_OBJECT

public:
  static constexpr qint64 MaxRequestBytes = 16 * 1024;
  static constexpr qint64 MaxUnsentBytes = 1024 * 1024;
  static constexpr int MaxQueuedAnswers = 32;
  static constexpr qint64 PieceBytes = 64 * 1024;
  static constexpr int RefusedLingerMs = 1000;

  // `ended` is called once, when the connection's socket is gone.
  ClientConnection(QTcpSocket* socket, int idleTimeoutMs, std::function<void()> ended);
  ~ClientConnection() override;

  // A whole request was parsed: the bytes still buffered belong to the next.
  void requestTaken();
  // Queues an answer: its bytes (the head, and the body when held in
  // memory), then the body's stream if it has one.
  void send(const QByteArray& bytes, std::shared_ptr<BodySource> stream);
  // Closes the connection once every answer queued so far is sent.
  void closeWhenSent();
  // Closes at once, dropping what is unsent.
  void close();

private:
  struct Outgoing {
    QByteArray bytes;
    qsizetype sent = 0;
    std::shared_ptr<BodySource> stream;
    qint64 streamLeft = 0;
  };

  void takeArrivedBytes();
  void closeIfEnded();
  void closeIdle();
  void refuseOversizedRequest();
  void sendMore();
  bool fillSocket();  // false when nothing was written
  qint64 unsentBytes() const;

  QTcpSocket* m_socket;
  std::function<void()> m_ended;
  QTimer m_idle;
  qint64 m_arrivedBytes = 0;  // since the connection opened
  qint64 m_requestStart = 0;  // where in them the request being received began
  bool m_refused = false;
  bool m_closeWhenSent = false;
  bool m_sending = false;
  std::deque<Outgoing> m_outgoing;
  qint64 m_queuedBytes = 0;  // in m_outgoing, not yet handed to the socket
};
