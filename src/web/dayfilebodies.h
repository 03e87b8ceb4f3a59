#pragma once

#include "web/dayfiles.h"
#include "web/webmessage.h"

#include <QByteArray>
#include <QString>
#include <list>
#include <memory>

// The bodies of the answers that serve day files. A day file up to
// MaxCachedBytes is read once per version (its identity: which file, its
// size and time of change) and kept, the latest used first, within
// MaxTotalBytes; the same bytes then serve every request until the file
// changes. A larger file is never held whole: its open file is read in
// pieces as the connection sends them, between the event loop's other work.
class DayFileBodies {
public:
  static constexpr qint64 MaxCachedBytes = 2 * 1024 * 1024;
  static constexpr qint64 MaxTotalBytes = 16 * 1024 * 1024;

  // The body of a day file just opened: the answer's body or its stream.
  // For HEAD nothing is read: the stream only tells the size. False when
  // the file cannot be read.
  bool fill(WebResponse& answer, const QString& day, std::unique_ptr<FileInFolder> file, bool headOnly);

  int reads() const { return m_reads; }

private:
  struct Entry {
    QString day;
    FileIdentity identity;
    QByteArray bytes;
  };

  std::list<Entry> m_entries;  // the latest used first
  qint64 m_totalBytes = 0;
  int m_reads = 0;
};
