#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as text, whatever their bytes. A name that is UTF-8 reads as
// its letters. A name that is not (made on a system of an 8-bit character
// set) keeps each byte above 127 as a code that no text holds, U+DC80 to
// U+DCFF (as Python's "surrogateescape" does), so that the file layer gets
// the very bytes back and reaches the file. Qt's own file classes cannot
// spell such codes: a path holding one goes only to the file layer.
namespace FileNameText {

QString fromBytes(QByteArrayView bytes);
// UTF-8, each kept byte as it was.
QByteArray toBytes(const QString& text);
// For the operator's eyes: each kept byte read as Latin-1, the character set
// of the program's own files, so "Pr\xfc" "fer" shows "Prüfer".
QString forDisplay(const QString& text);
// Whether the text holds a kept byte.
bool holdsKeptBytes(const QString& text);

}  // namespace FileNameText
