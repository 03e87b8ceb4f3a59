#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// A whole file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the file anew with the bytes; true when all of them were written.
bool writeFile(const QString& path, const QByteArray& bytes);

// Bytes from a literal, NUL bytes included.
template <std::size_t N>
QByteArray bytes(const char (&text)[N]) {
  return QByteArray(text, qsizetype(N - 1));
}
