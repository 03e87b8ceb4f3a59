#pragma once

#include "durable/fileinfolder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QList>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

// The day files of the log folder as the web view may serve them: only a
// regular file named six digits and ".txt" that is an entry of the folder
// itself. A link (even to another day file), a folder, a device or a pipe
// with such a name is not a day file; no other name is even looked up.
// A day file is opened once (FileInFolder) and everything served of it, its
// size, its identity and its bytes, comes from that one open file.
class DayFiles {
public:
  // Past this a file is no log of one day (8640 lines are some 300 KB).
  static constexpr qint64 MaxBytes = 64 * 1024 * 1024;

  // What tells that a file changed.
  using Stamp = FileIdentity;

  explicit DayFiles(const QString& logFolder);

  static bool isDay(QByteArrayView text);       // "240305"
  static bool isFileName(QByteArrayView text);  // "240305.txt"
  // A day as the printed page writes its date: "240305" is "05.03.2024".
  static QString dateOf(const QString& day);

  struct Day {
    QString day;  // "240305"
    qint64 size;  // bytes
    bool operator==(const Day&) const = default;
  };
  // Every day with a day file, oldest first. Listed again when the folder
  // changed (an entry added, removed or renamed) or the listing is
  // ListingLifeSeconds old (for the sizes), so a folder of years of days
  // costs one look at the folder per request. A listing of a folder changed
  // moments ago is kept UnsettledListingLifeMs only (see days()).
  static constexpr int ListingLifeSeconds = 10;
  static constexpr int UnsettledListingLifeMs = 100;
  QList<Day> days() const;
  // The day's file, opened for reading; null when there is no day file of
  // that day.
  std::unique_ptr<FileInFolder> open(const QString& day) const;
  // All the bytes of an open day file, or nothing when it cannot be read.
  static std::optional<QByteArray> readAll(const FileInFolder& file);

private:
  struct Listing {
    std::filesystem::file_time_type folderChanged;
    bool settled;
    std::chrono::steady_clock::time_point made;
    QList<Day> days;
  };

  QString m_folder;
  std::filesystem::path m_nativeFolder;
  mutable std::optional<Listing> m_listing;  // a cache: listing changes nothing
};
