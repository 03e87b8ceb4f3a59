#pragma once

#include "web/websettings.h"

#include <QString>

// The web settings file, <folder>/<name>Web.ini: its presence turns the web
// view on. One record line of three items, the address to listen on (an IP
// address, IPv4 or IPv6), the port (1 to 65535) and the access token:
//
//   "127.0.0.1",8080,""
//
// An empty item takes its default (127.0.0.1, 8080, no token), and a file
// with no item at all (empty, blank lines, a byte order mark) takes all
// three. The token may hold only letters and digits (A-Z, a-z, 0-9): it
// travels in a header and a query, and one holding a double quote would be
// cut at it by the record reader, so any other character refuses it whole.
// Anything else that is not such a line makes the file unreadable: the web
// view then stays off rather than guess, since a token read wrongly could
// leave the view open.
class WebSettingsFile {
public:
  enum class State { Missing, Unreadable, TokenRefused, Read };
  struct Result {
    State state;
    WebSettings settings;  // the defaults unless Read
  };

  static QString path(const QString& folder, const QString& programName);
  static Result read(const QString& path);
};
