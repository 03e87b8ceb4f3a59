#pragma once

#include "web/webmessage.h"

#include <QByteArray>
#include <QByteArrayView>

// The head of the request a connection is receiving, found in its bytes as
// they arrive, before the HTTP parser keeps any of them: where the head ends
// (the first empty line after the request line, lines ended by CR LF or by
// LF alone; empty lines before the request line belong to no head) and how
// many bytes the request has taken from its first one, whatever they hold.
// A head found whole can be judged before a byte of the body it announces is
// kept; bytes that follow it while the request is still open count on, so a
// request whose end the parser has not seen stays within MaxBytes too.
class RequestHeads {
public:
  static constexpr qsizetype MaxBytes = 16 * 1024;

  enum class Found {
    Nothing,    // no end of the head yet, within MaxBytes
    Head,       // the head ended in these bytes: head() holds it
    Oversized,  // more than MaxBytes since the request began
  };

  // A request begins with the next bytes given.
  void restart();
  // Looks at the bytes that follow those given since the request began.
  Found scan(QByteArrayView bytes);
  // The head found, up to and with its empty line.
  const QByteArray& head() const { return m_head; }

  // What a head asks: the method, the target as path and query, the
  // version and the header fields (blanks around a value taken away).
  // Lines it cannot read are passed over: the HTTP parser refuses them.
  static WebRequest requestOf(QByteArrayView head);

private:
  QByteArray m_head;    // the request's bytes until its head ends, at most MaxBytes + 1
  bool m_complete = false;
  qint64 m_count = 0;   // since the request began
};
