#include "graph/cautodata4p.h"

#include "graph/grafreaderror.h"

#include <QFile>
#include <QFileInfo>
#include <string>

GrafData CAutoData4P::parse(QByteArrayView bytes, int colCount) {
  if (colCount < 0) throw GrafReadError("negative column count");
  return LogReader(colCount).readLog(bytes);
}

void CAutoData4P::appendLines(GrafData& rows, QByteArrayView bytes, int colCount) {
  rows.removeLastRow();
  LogReader(colCount).readLines(bytes.data(), bytes.data() + bytes.size(), rows);
  LogReader::appendEmptyRow(rows);
}

GrafData CAutoData4P::GetGraf1(const QString& path, int colCount, GrafData& grafData) const {
  const GrafData read = readRows(path, colCount).rows;
  if (!read.isEmpty()) grafData = read;
  return grafData;
}

CAutoData4P::FileRows CAutoData4P::readRows(const QString& path, int colCount) const {
  if (colCount < 0) throw GrafReadError("negative column count");
  // A leading ':' would make QFile read one of the program's resources; the
  // path names a file on disk and nothing else.
  const QString name = path.startsWith(u':') ? QStringLiteral("./") + path : path;
  // A device such as /dev/zero never ends and opening a pipe can block: in
  // the live refresh either would hang the program.
  if (!QFileInfo(name).isFile()) throw GrafReadError("not a file: " + path.toStdString());
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    throw GrafReadError("cannot open " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  return LogReader(colCount).readFile(file, path, m_holes);
}
