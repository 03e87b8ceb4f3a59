#pragma once

#include <QHostAddress>
#include <QString>

// Where the web view listens and the token every request must carry (none
// when empty). A new value is the set of defaults: loopback only, port 8080.
struct WebSettings {
  QHostAddress address = QHostAddress(QHostAddress::LocalHost);
  quint16 port = 8080;
  QString token;

  bool operator==(const WebSettings&) const = default;
};
