#pragma once

#include "web/websettings.h"

#include <QString>

// The web settings file, <folder>/<name>Web.ini: its presence turns the web
// view on. One record line of three items, the address to listen on (an IP
// address, IPv4 or IPv6), the port (1 to 65535) and the access token:
//
//   "127.0.0.1",8080,""
//
// An empty item takes its default (127.0.0.1, 8080, no token), and an empty
// file takes all three. Anything else that is not such a line makes the
// file unreadable: the web view then stays off rather than guess, since a
// token read wrongly could leave the view open.
class WebSettingsFile {
public:
  enum class State { Missing, Unreadable, Read };
  struct Result {
    State state;
    WebSettings settings;  // the defaults unless Read
  };

  static QString path(const QString& folder, const QString& programName);
  static Result read(const QString& path);
};
