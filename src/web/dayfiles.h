#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// The day files of the log folder as the web view may serve them: only a
// regular file named six digits and ".txt" that lies in the folder itself.
// A link (even to another day file), a folder, a device or a pipe with such
// a name is not a day file; no other name is even looked up.
class DayFiles {
public:
  // Past this a file is no log of one day (8640 lines are some 300 KB).
  static constexpr qint64 MaxBytes = 64 * 1024 * 1024;

  // What tells that a file changed: its size and its time of change.
  struct Stamp {
    qint64 size = 0;
    qint64 modifiedMs = 0;
    bool operator==(const Stamp&) const = default;
  };

  explicit DayFiles(QString logFolder);

  static bool isDay(QByteArrayView text);       // "240305"
  static bool isFileName(QByteArrayView text);  // "240305.txt"

  QString path(const QString& day) const;  // <folder>/<day>.txt
  QStringList days() const;                // every day with a day file, oldest first
  std::optional<Stamp> stamp(const QString& day) const;
  std::optional<QByteArray> read(const QString& day) const;

private:
  bool isServed(const QString& day) const;

  QString m_folder;
};
