#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>
#include <type_traits>

// A Qt path in the form the plain file layer takes: the bytes QFile itself
// would hand to the system where paths are bytes, UTF-16 where they are
// wide (Windows).
inline std::filesystem::path nativePath(const QString& path) {
  if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
    return std::filesystem::path(path.toStdWString());
  } else {
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(std::string(bytes.constData(), std::size_t(bytes.size())));
  }
}
