#pragma once

#include "web/requestheads.h"
#include "web/webmessage.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class QTcpSocket;
class RequestJudge;

// What the web view keeps of one open connection, a child of its socket,
// so that it lives exactly as long as the socket does; its end tells the
// server that the connection's slot is free, however the socket ended
// (closed by the client, by a limit, or given up by the HTTP parser, which
// may cut every connection of the socket's signals).
// It sees each byte that arrives before the HTTP parser does, and keeps the
// connection's limits:
// - at most MaxHeldRequestBytes of what the client sent are held at once;
//   the rest waits in the system, which then stops the client sending;
// - a request is judged by its head (RequestJudge) as soon as the head has
//   arrived: one refused there (a body where none is taken, a body without
//   the token) is answered and the connection closed before a byte of its
//   body is kept. A request that takes more than RequestHeads::MaxBytes from
//   its first byte without its head having ended is refused (431). After a
//   refusal what still comes is read and dropped, for RefusedLingerMs or
//   RefusedLingerBytes at most, so that the refusal is not lost to a reset;
// - answers go out in order, in pieces of PieceBytes as the client takes
//   them; a body from a file is read a piece at a time. Every byte of an
//   answer not yet taken by the system counts against MaxUnsentBytes: once
//   a client has that much, or MaxQueuedAnswers answers, waiting, its next
//   requests wait unread until it takes its answers, so what one client
//   costs in memory is bounded however many requests it sends;
// - a connection that has not completed a request within the idle time of
//   opening or of the last bytes it took, is closed: gracefully when it
//   owes the client nothing more, so a slow reader still gets what the
//   system holds for it; cut otherwise.
class ClientConnection : public QObject {
  Q_OBJECT

public:
  static constexpr qint64 MaxHeldRequestBytes = 64 * 1024;
  static constexpr qint64 MaxUnsentBytes = 1024 * 1024;
  static constexpr int MaxQueuedAnswers = 32;
  static constexpr qint64 PieceBytes = 64 * 1024;
  // Handed to the system for one client in one round of the event loop at
  // most, when it takes them as fast as they come.
  static constexpr qint64 RoundBytes = 256 * 1024;
  static constexpr int RefusedLingerMs = 1000;
  static constexpr qint64 RefusedLingerBytes = 1024 * 1024;

  // `ended` is called once, when the connection's socket is gone.
  ClientConnection(QTcpSocket* socket, const RequestJudge& judge, int idleTimeoutMs, std::function<void()> ended);
  ~ClientConnection() override;

  // A whole request was parsed: the bytes still buffered belong to the
  // next. Returns its head as this connection read it.
  WebRequest requestTaken();
  // Queues an answer: its head, the body held in memory (shared, not
  // copied), then the body's stream if it has one.
  void send(const QByteArray& head, const QByteArray& body, std::shared_ptr<BodySource> stream);
  // Closes the connection once every answer queued so far is sent.
  void closeWhenSent();
  // Closes at once, dropping what is unsent.
  void close();

private:
  struct Outgoing {
    QByteArray head;
    QByteArray body;
    qsizetype handed = 0;  // of head and body, to the socket
    std::shared_ptr<BodySource> stream;
    qint64 streamLeft = 0;
  };

  void takeArrivedBytes();
  void judge(RequestHeads::Found found);
  void refuse(const QByteArray& answer);
  void dropArrivedBytes();
  bool holdsTooMuch() const;
  void holdRequests();
  void releaseRequests();
  void closeIfEnded();
  void closeIdle();
  void queue(Outgoing next);
  void sendMore();
  qint64 fillSocket();  // the bytes written
  qint64 unsentBytes() const;

  QTcpSocket* m_socket;
  const RequestJudge& m_judge;
  std::function<void()> m_ended;
  QTimer m_idle;
  RequestHeads m_heads;
  WebRequest m_head;  // of the request the parser is to take next
  bool m_holding = false;  // the requests waiting are read into a transaction of this connection's
  bool m_refused = false;
  qint64 m_dropped = 0;  // since the refusal
  bool m_closeWhenSent = false;
  bool m_sending = false;
  std::deque<Outgoing> m_outgoing;
  qint64 m_queuedBytes = 0;  // in m_outgoing, not yet handed to the socket
};
