#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One request as the router sees it: the method's name, the path and query
// as they came (still percent-encoded), the header fields and the size of
// the body.
struct WebRequest {
  QByteArray method;
  QByteArray path;
  QByteArray query;
  QList<QPair<QByteArray, QByteArray>> headers;
  qint64 bodySize = 0;

  // The value of the first header field of that name, any case; empty when none.
  QByteArray header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
      if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
  }
};

// One response: status, content type, extra header fields and body. A
// response to HEAD carries the body's length but not the body.
struct WebResponse {
  int status = 200;
  QByteArray contentType;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
};
