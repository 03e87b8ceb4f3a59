#include "web/dayfiles.h"

#include "durable/nativepath.h"
#include "web/digits.h"

#include <QDir>
#include <chrono>
#include <system_error>

DayFiles::DayFiles(const QString& logFolder) : m_folder(logFolder), m_nativeFolder(nativePath(logFolder)) {}

bool DayFiles::isDay(QByteArrayView text) {
  return text.size() == 6 && isDigits(text);
}

bool DayFiles::isFileName(QByteArrayView text) {
  return text.size() == 10 && text.endsWith(".txt") && isDay(text.first(6));
}

QString DayFiles::dateOf(const QString& day) {
  return day.mid(4, 2) + QLatin1Char('.') + day.mid(2, 2) + QStringLiteral(".20") + day.first(2);
}

QList<DayFiles::Day> DayFiles::days() const {
  std::error_code error;
  const std::filesystem::file_time_type changed = std::filesystem::last_write_time(m_nativeFolder, error);
  if (error) return {};
  const auto now = std::chrono::steady_clock::now();
  const std::chrono::milliseconds life = m_listing && m_listing->settled
                                             ? std::chrono::milliseconds(ListingLifeSeconds * 1000)
                                             : std::chrono::milliseconds(UnsettledListingLifeMs);
  if (m_listing && m_listing->folderChanged == changed && now - m_listing->made < life) return m_listing->days;

  QList<Day> days;
  // Regular files only: no links, and without QDir::System no pipes or devices.
  const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("??????.txt")},
                                                           QDir::Files | QDir::NoSymLinks, QDir::Name);
  for (const QFileInfo& file : files) {
    if (isFileName(file.fileName().toLatin1()) && file.size() <= MaxBytes)
      days.append(Day{file.completeBaseName(), file.size()});
  }
  // A folder's time of change moves in coarse steps on some file systems:
  // an entry made in the same step as this listing would leave it stale, so
  // a listing of a folder changed moments ago is kept only a moment: long
  // enough that the many requests of one round of the event loop share it
  // rather than each list the folder again.
  const bool settled = std::filesystem::file_time_type::clock::now() - changed > std::chrono::seconds(2);
  m_listing = Listing{changed, settled, now, days};
  return days;
}

std::unique_ptr<FileInFolder> DayFiles::open(const QString& day) const {
  if (!isDay(day.toLatin1())) return nullptr;
  return FileInFolder::open(m_nativeFolder, (day + QStringLiteral(".txt")).toStdString(), MaxBytes);
}

std::optional<QByteArray> DayFiles::readAll(const FileInFolder& file) {
  QByteArray bytes(qsizetype(file.identity().size), Qt::Uninitialized);
  const std::int64_t read = file.readAt(0, bytes.data(), std::size_t(bytes.size()));
  if (read < 0) return std::nullopt;
  // A file cut back since it was opened gives what it still holds.
  bytes.truncate(qsizetype(read));
  return bytes;
}
