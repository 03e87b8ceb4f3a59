#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <ostream>

// Readable GoogleTest messages for Qt texts: line ends and other control
// bytes are shown escaped.
inline void PrintTo(const QByteArray& data, std::ostream* os) {
  *os << '"';
  for (const char c : data) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') *os << "\\r";
    else if (c == '\n') *os << "\\n";
    else if (u < 0x20 || u >= 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
      *os << escaped;
    } else *os << c;
  }
  *os << '"';
}
inline void PrintTo(const QString& text, std::ostream* os) { PrintTo(text.toUtf8(), os); }
