#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <memory>

// One request as the router sees it: the method's name, the path and query
// as they came (still percent-encoded), the header fields, the size of the
// body and the protocol's version ("HTTP/1.1").
struct WebRequest {
  QByteArray method;
  QByteArray path;
  QByteArray query;
  QList<QPair<QByteArray, QByteArray>> headers;
  qint64 bodySize = 0;
  QByteArray version = "HTTP/1.1";

  // The value of the first header field of that name, any case; empty when none.
  QByteArray header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
      if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
  }
  int headerCount(QByteArrayView name) const {
    int count = 0;
    for (const auto& field : headers) count += QByteArrayView(field.first).compare(name, Qt::CaseInsensitive) == 0;
    return count;
  }
  // Its head says a body follows: a Transfer-Encoding, or a Content-Length
  // that is not zero (or not a number at all).
  bool declaresBody() const {
    for (const auto& [key, value] : headers) {
      if (QByteArrayView(key).compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) return true;
      const QByteArray length = value.trimmed();
      if (QByteArrayView(key).compare("Content-Length", Qt::CaseInsensitive) == 0 &&
          (length.isEmpty() || length.count('0') != length.size()))
        return true;
    }
    return false;
  }
};

// A body too large to hold in memory: read piece by piece as the connection
// sends it.
class BodySource {
public:
  virtual ~BodySource() = default;
  virtual qint64 size() const = 0;
  // The next bytes, at most `most`; empty when the source cannot give more.
  virtual QByteArray read(qint64 most) = 0;
};

// One response: status, content type, extra header fields and body, held
// in memory or, when `stream` is set, read from it as it is sent. A
// response to HEAD carries the body's length but not the body.
struct WebResponse {
  int status = 200;
  QByteArray contentType;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  std::shared_ptr<BodySource> stream;

  qint64 bodySize() const { return stream ? stream->size() : body.size(); }
};
