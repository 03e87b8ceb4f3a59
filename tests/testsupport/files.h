#pragma once

#include <QByteArray>
#include <QString>

// A whole file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the file anew with the bytes; true when all of them were written.
bool writeFile(const QString& path, const QByteArray& bytes);
