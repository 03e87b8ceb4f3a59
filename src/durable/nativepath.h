#pragma once

#include "durable/filenametext.h"

#include <QString>
#include <filesystem>
#include <string>
#include <type_traits>

// A path in the form the plain file layer takes: its bytes where paths are
// bytes (a name kept byte for byte, see FileNameText, gets its own bytes
// back), UTF-16 where they are wide (Windows).
inline std::filesystem::path nativePath(const QString& path) {
  if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
    return std::filesystem::path(path.toStdWString());
  } else {
    const QByteArray bytes = FileNameText::toBytes(path);
    return std::filesystem::path(std::string(bytes.constData(), std::size_t(bytes.size())));
  }
}
