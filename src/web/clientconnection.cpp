#include "web/clientconnection.h"

#include "web/requestjudge.h"

#include <QTcpSocket>
#include <algorithm>
#include <utility>

ClientConnection::ClientConnection(QTcpSocket* socket, const RequestJudge& judge, int idleTimeoutMs,
                                   std::function<void()> ended)
    : QObject(socket), m_socket(socket), m_judge(judge), m_ended(std::move(ended)), m_idle(this) {
  m_idle.setSingleShot(true);
  m_idle.setInterval(idleTimeoutMs);
  connect(&m_idle, &QTimer::timeout, this, &ClientConnection::closeIdle);
  m_idle.start();
  // Past this Qt leaves what arrives with the system until the buffer is read.
  socket->setReadBufferSize(MaxHeldRequestBytes);
  // Connected before the HTTP server's own handler, so this one sees new
  // bytes first and can take them away from it.
  connect(socket, &QTcpSocket::readyRead, this, &ClientConnection::takeArrivedBytes);
  connect(socket, &QTcpSocket::bytesWritten, this, [this] {
    m_idle.start();
    sendMore();
  });
  connect(socket, &QTcpSocket::disconnected, this, &ClientConnection::close);
}

ClientConnection::~ClientConnection() {
  m_ended();
}

void ClientConnection::takeArrivedBytes() {
  if (m_refused) {
    dropArrivedBytes();
    return;
  }
  if (m_holding) {
    m_socket->readAll();  // kept with the requests held, to be read again once released
    return;
  }
  // The parser reads every byte buffered in each round. With its read
  // transaction open it holds a request begun, and what is available now
  // arrived since; without, it has taken every request before, and one
  // begins with the first byte available (the parser takes one request a
  // round and is told again of the bytes left).
  if (!m_socket->isTransactionStarted()) {
    if (holdsTooMuch()) {
      holdRequests();
      return;
    }
    m_heads.restart();
  }
  const qint64 available = m_socket->bytesAvailable();
  judge(m_heads.scan(m_socket->peek(std::min<qint64>(available, RequestHeads::MaxBytes + 1))));
  if (m_refused) return;
  // The parser gives up on a request it cannot parse by cutting the
  // socket's signals and closing it, so nothing else would tell this
  // connection it ended: it looks once the parser has had the bytes.
  QMetaObject::invokeMethod(this, &ClientConnection::closeIfEnded, Qt::QueuedConnection);
}

void ClientConnection::judge(RequestHeads::Found found) {
  switch (found) {
    case RequestHeads::Found::Nothing:
      return;
    case RequestHeads::Found::Oversized:
      refuse("HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    case RequestHeads::Found::Head:
      m_head = RequestHeads::requestOf(m_heads.head());
      if (const std::optional<QByteArray> refusal = m_judge.refusalOf(m_head)) refuse(*refusal);
      return;
  }
}

void ClientConnection::refuse(const QByteArray& answer) {
  // The refused request's end is not seen by the parser, nor is anything
  // after it. The refusal follows the answers queued before it; what the
  // client sends meanwhile is read and dropped for a short while before the
  // connection closes, as closing while the client still sends would reset
  // the connection and lose the refusal on its way.
  m_refused = true;
  dropArrivedBytes();
  queue(Outgoing{answer, {}, 0, nullptr, 0});
  m_idle.setInterval(std::min(m_idle.interval(), RefusedLingerMs));
  m_idle.start();
}

void ClientConnection::dropArrivedBytes() {
  // Kept by no transaction: the parser's holds a request never to be parsed.
  if (m_socket->isTransactionStarted()) m_socket->commitTransaction();
  m_dropped += m_socket->skip(m_socket->bytesAvailable());
  // Closed once the parser has had its round of this signal.
  if (m_dropped > RefusedLingerBytes)
    QMetaObject::invokeMethod(this, &ClientConnection::close, Qt::QueuedConnection);
}

bool ClientConnection::holdsTooMuch() const {
  return unsentBytes() >= MaxUnsentBytes || int(m_outgoing.size()) >= MaxQueuedAnswers;
}

void ClientConnection::holdRequests() {
  // Read within a transaction of this connection's own: the parser, finding
  // one open, reads on from where it stands and finds nothing, and the
  // bytes stay buffered, at most MaxHeldRequestBytes of them.
  m_holding = true;
  m_socket->startTransaction();
  m_socket->readAll();
}

void ClientConnection::releaseRequests() {
  m_holding = false;
  m_socket->rollbackTransaction();
  // Qt tells of bytes as they arrive only: the parser is told again of those
  // it has not seen.
  QMetaObject::invokeMethod(m_socket, [socket = m_socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
}

void ClientConnection::closeIfEnded() {
  if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->state() != QAbstractSocket::ClosingState)
    close();
}

WebRequest ClientConnection::requestTaken() {
  m_idle.start();
  return std::exchange(m_head, WebRequest{});
}

qint64 ClientConnection::unsentBytes() const {
  return m_queuedBytes + m_socket->bytesToWrite();
}

void ClientConnection::send(const QByteArray& head, const QByteArray& body, std::shared_ptr<BodySource> stream) {
  if (m_refused || !m_socket->isOpen()) return;
  queue(Outgoing{head, body, 0, std::move(stream), 0});
}

void ClientConnection::queue(Outgoing next) {
  if (next.stream) next.streamLeft = next.stream->size();
  m_queuedBytes += next.head.size() + next.body.size();
  m_outgoing.push_back(std::move(next));
  sendMore();
}

void ClientConnection::closeWhenSent() {
  m_closeWhenSent = true;
  sendMore();
}

void ClientConnection::sendMore() {
  // Flushing reports the bytes written at once, which would call this again
  // inside itself.
  if (m_sending) return;
  m_sending = true;
  qint64 handed = 0;
  while (const qint64 wrote = fillSocket()) {
    handed += wrote;
    // The socket reports writable later only while it holds bytes: past the
    // round's share the last piece is left with it, and the rest follows
    // on later rounds of the event loop, between the sampling's own events.
    if (handed >= RoundBytes) break;
    // Handed to the system at once: left to the socket's buffer it would
    // wait for the event loop to report the socket writable, a round of
    // the loop per piece.
    m_socket->flush();
    if (!m_socket->isOpen() || m_socket->bytesToWrite() > 0) break;
  }
  m_sending = false;
  if (m_holding && m_socket->isOpen() && !holdsTooMuch()) releaseRequests();
  if (m_outgoing.empty() && m_closeWhenSent && m_socket->state() == QAbstractSocket::ConnectedState)
    m_socket->disconnectFromHost();
}

qint64 ClientConnection::fillSocket() {
  qint64 wrote = 0;
  while (!m_outgoing.empty() && m_socket->bytesToWrite() < PieceBytes) {
    Outgoing& next = m_outgoing.front();
    const qsizetype held = next.head.size() + next.body.size();
    if (next.handed < held) {
      const bool inHead = next.handed < next.head.size();
      const QByteArray& bytes = inHead ? next.head : next.body;
      const qsizetype at = inHead ? next.handed : next.handed - next.head.size();
      const qsizetype count = std::min<qsizetype>(bytes.size() - at, PieceBytes);
      m_socket->write(bytes.constData() + at, count);
      next.handed += count;
      m_queuedBytes -= count;
      wrote += count;
    } else if (next.streamLeft > 0) {
      const QByteArray piece = next.stream->read(std::min(PieceBytes, next.streamLeft));
      if (piece.isEmpty()) {
        // The file ended or failed short of the length already announced:
        // the client must not take what it got for the whole.
        close();
        return 0;
      }
      m_socket->write(piece);
      next.streamLeft -= piece.size();
      wrote += piece.size();
    }
    if (next.handed == held && next.streamLeft == 0) m_outgoing.pop_front();
  }
  return wrote;
}

void ClientConnection::closeIdle() {
  // What the system has already taken still reaches a client that reads it
  // slowly: a connection that owes nothing more ends gracefully. One that
  // still owes bytes has taken none for the idle time, and is cut.
  if (!m_refused && m_outgoing.empty() && m_socket->bytesToWrite() == 0 &&
      m_socket->state() == QAbstractSocket::ConnectedState)
    m_socket->disconnectFromHost();
  else
    close();
}

void ClientConnection::close() {
  m_outgoing.clear();
  m_queuedBytes = 0;
  m_holding = false;
  m_socket->abort();
  m_socket->deleteLater();
}
