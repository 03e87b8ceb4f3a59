#include "web/dayfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
bool allDigits(QByteArrayView text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

DayFiles::DayFiles(QString logFolder) : m_folder(std::move(logFolder)) {}

bool DayFiles::isDay(QByteArrayView text) {
  return text.size() == 6 && allDigits(text);
}

bool DayFiles::isFileName(QByteArrayView text) {
  return text.size() == 10 && text.endsWith(".txt") && isDay(text.first(6));
}

QString DayFiles::path(const QString& day) const {
  return m_folder + QDir::separator() + day + QStringLiteral(".txt");
}

bool DayFiles::isServed(const QString& day) const {
  if (!isDay(day.toLatin1())) return false;
  const QFileInfo file(path(day));
  if (file.isSymLink() || !file.isFile() || file.size() > MaxBytes) return false;
  // The folder itself may be a link the operator made; the file must still
  // be one of its own entries.
  return file.canonicalFilePath() ==
         QDir(QFileInfo(m_folder).canonicalFilePath()).filePath(day + QStringLiteral(".txt"));
}

QStringList DayFiles::days() const {
  QStringList days;
  const QStringList names =
      QDir(m_folder).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::System, QDir::Name);
  for (const QString& name : names) {
    const QString day = name.chopped(4);
    if (isFileName(name.toLatin1()) && isServed(day)) days.append(day);
  }
  return days;
}

std::optional<DayFiles::Stamp> DayFiles::stamp(const QString& day) const {
  if (!isServed(day)) return std::nullopt;
  const QFileInfo file(path(day));
  return Stamp{file.size(), file.lastModified().toMSecsSinceEpoch()};
}

std::optional<QByteArray> DayFiles::read(const QString& day) const {
  if (!isServed(day)) return std::nullopt;
  QFile file(path(day));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.read(MaxBytes + 1);
  if (bytes.size() > MaxBytes) return std::nullopt;
  return bytes;
}
