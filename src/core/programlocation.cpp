#include "core/programlocation.h"

#include <QDir>
#include <QStringDecoder>

ProgramLocation::ProgramLocation(QString folder, QString name)
    : m_folder(std::move(folder)), m_name(std::move(name)) {}

ProgramLocation ProgramLocation::ofExecutable(QString folder, const QString& fileName) {
  const qsizetype point = fileName.lastIndexOf(u'.');
  return ProgramLocation(std::move(folder), point < 0 ? fileName : fileName.left(point));
}

QString ProgramLocation::fileNameText(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString ProgramLocation::iniPath() const {
  return m_folder + QDir::separator() + m_name + QStringLiteral(".ini");
}

QString ProgramLocation::panelIniPath() const {
  return m_folder + QDir::separator() + m_name + QStringLiteral("Panel1.ini");
}

QString ProgramLocation::logFolder() const {
  return m_folder + QDir::separator() + m_name + QStringLiteral("Log");
}

QString ProgramLocation::printFolder() const {
  return m_folder + QDir::separator() + m_name + QStringLiteral("Print");
}
