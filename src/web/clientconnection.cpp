#include "web/clientconnection.h"

#include <QTcpSocket>
#include <algorithm>

ClientConnection::ClientConnection(QTcpSocket* socket, int idleTimeoutMs, std::function<void()> ended)
    : QObject(socket), m_socket(socket), m_ended(std::move(ended)), m_idle(this) {
  m_idle.setSingleShot(true);
  m_idle.setInterval(idleTimeoutMs);
  connect(&m_idle, &QTimer::timeout, this, &ClientConnection::closeIdle);
  m_idle.start();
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
    m_socket->readAll();  // never to be parsed
    return;
  }
  // The HTTP parser reads every byte buffered in each round (keeping those
  // of a request it has not finished in its read transaction): what is
  // available now arrived since the last round.
  const qint64 arrived = m_socket->bytesAvailable();
  m_arrivedBytes += arrived;
  if (m_arrivedBytes - m_requestStart > MaxRequestBytes) {
    // Several requests may have come at once: the one still open begins
    // after the last end of a head among them (a body is never taken).
    const QByteArray buffered = m_socket->peek(arrived);
    const qsizetype headEnd = buffered.lastIndexOf("\r\n\r\n");
    if (headEnd >= 0) m_requestStart = m_arrivedBytes - (arrived - headEnd - 4);
    if (m_arrivedBytes - m_requestStart > MaxRequestBytes) {
      m_socket->readAll();
      refuseOversizedRequest();
      return;
    }
  }
  // The parser gives up on a request it cannot parse by cutting the
  // socket's signals and closing it, so nothing else would tell this
  // connection it ended: it looks once the parser has had the bytes.
  QMetaObject::invokeMethod(this, &ClientConnection::closeIfEnded, Qt::QueuedConnection);
}

void ClientConnection::closeIfEnded() {
  if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->state() != QAbstractSocket::ClosingState)
    close();
}

void ClientConnection::refuseOversizedRequest() {
  // What comes meanwhile is read and dropped for a short while before the
  // connection closes, as closing while the client still sends would reset
  // the connection and lose the refusal on its way.
  m_refused = true;
  m_outgoing.clear();
  m_queuedBytes = 0;
  m_socket->write("HTTP/1.1 431 Request Header Fields Too Large\r\n"
                  "Content-Length: 0\r\nConnection: close\r\n\r\n");
  m_idle.setInterval(std::min(m_idle.interval(), RefusedLingerMs));
  m_idle.start();
}

void ClientConnection::requestTaken() {
  // Bytes still buffered belong to the requests after it.
  m_requestStart = m_arrivedBytes - m_socket->bytesAvailable();
  m_idle.start();
}

qint64 ClientConnection::unsentBytes() const {
  return m_queuedBytes + m_socket->bytesToWrite();
}

void ClientConnection::send(const QByteArray& bytes, std::shared_ptr<BodySource> stream) {
  if (m_refused || !m_socket->isOpen()) return;
  if (unsentBytes() > MaxUnsentBytes || int(m_outgoing.size()) >= MaxQueuedAnswers) {
    close();
    return;
  }
  Outgoing next{bytes, 0, std::move(stream), 0};
  if (next.stream) next.streamLeft = next.stream->size();
  m_queuedBytes += next.bytes.size();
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
  if (fillSocket()) {
    // Handed to the system at once: left to the socket's buffer it would
    // wait for the event loop to report the socket writable, a round of
    // the loop per answer.
    m_socket->flush();
    // The socket reports writable later only while it holds bytes: a piece
    // more is left with it, and the rest of a long answer follows on later
    // rounds of the event loop, between the sampling's own events, rather
    // than all at once to a client that reads fast.
    if (m_socket->isOpen() && m_socket->bytesToWrite() == 0) fillSocket();
  }
  m_sending = false;
  if (m_outgoing.empty() && m_closeWhenSent && m_socket->state() == QAbstractSocket::ConnectedState)
    m_socket->disconnectFromHost();
}

bool ClientConnection::fillSocket() {
  bool wrote = false;
  while (!m_outgoing.empty() && m_socket->bytesToWrite() < PieceBytes) {
    Outgoing& next = m_outgoing.front();
    if (next.sent < next.bytes.size()) {
      // An answer held in memory goes to the socket whole: it is bounded,
      // and the system takes it sooner than the event loop could hand it
      // over piece by piece.
      const qsizetype count = next.bytes.size() - next.sent;
      m_socket->write(next.bytes.constData() + next.sent, count);
      next.sent += count;
      m_queuedBytes -= count;
      wrote = true;
    } else if (next.streamLeft > 0) {
      const QByteArray piece = next.stream->read(std::min(PieceBytes, next.streamLeft));
      if (piece.isEmpty()) {
        // The file ended or failed short of the length already announced:
        // the client must not take what it got for the whole.
        close();
        return false;
      }
      m_socket->write(piece);
      next.streamLeft -= piece.size();
      wrote = true;
    } else {
      m_outgoing.pop_front();
    }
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
  m_socket->abort();
  m_socket->deleteLater();
}
