#pragma once

#include "web/webmessage.h"

#include <QByteArray>
#include <optional>

// Judges a request by its head alone, as soon as the head has arrived and
// before any byte of a body it announces is kept.
class RequestJudge {
public:
  virtual ~RequestJudge() = default;
  // The answer that refuses it, as it goes on the connection, after which
  // the connection closes; nothing when the request is to be parsed whole
  // and answered as any other.
  virtual std::optional<QByteArray> refusalOf(const WebRequest& head) const = 0;
};
