#include "graph/logreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QList<QByteArray> labelsOf(const GrafData& rows) {
  QList<QByteArray> labels;
  for (int r = 0; r < rows.rowCount(); ++r) labels.append(rows.labelBytes(r).toByteArray());
  return labels;
}

const QByteArray TooLong = '"' + QByteArray(LogReader::MaxLineBytes, 'x') + "\",1\r\n";

// Lines appended to rows and a whole log read, in memory and from a file:
// the same rows, whichever way the lines are read; a whole log passes over
// its first line and ends with the empty row.
TEST(LogReader, LinesAndWholeLogsGiveTheSameRowsEitherWay) {
  const struct {
    const char* name;
    QByteArray bytes;
    QList<QByteArray> lines;  // the rows of readLines
    QList<QByteArray> log;    // the rows of readLog and readFile, the empty row aside
  } cases[] = {
      {"common lines", "\"a\",1\r\n\"b\",2\r\n\"c\",3\r\n", {"a", "b", "c"}, {"b", "c"}},
      {"last line without line end", "\"a\",1\n\"b\",2", {"a", "b"}, {"b"}},
      {"a line too long between", "\"a\",1\r\n" + TooLong + "\"c\",3\r\n", {"a", "c"}, {"c"}},
      {"a first line too long", TooLong + "\"b\",2\r\n", {"b"}, {"b"}},
      {"no record line", "x\r\ny\r\n", {}, {}},
      {"nothing", "", {}, {}},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const LogReader::Reading reading : {LogReader::Reading::Fast, LogReader::Reading::ByRulesOnly}) {
      SCOPED_TRACE(reading == LogReader::Reading::Fast ? "fast" : "by the rules");
      GrafData rows(0, 1);
      LogReader(1, reading).readLines(c.bytes.constData(), c.bytes.constData() + c.bytes.size(), rows);
      EXPECT_EQ(labelsOf(rows), c.lines);

      QList<QByteArray> log = c.log;
      if (!log.isEmpty()) log.append(QByteArray());
      const GrafData whole = LogReader(1, reading).readLog(c.bytes);
      EXPECT_EQ(labelsOf(whole), log);

      QFile file(dir.filePath(QStringLiteral("log.txt")));
      ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
      file.write(c.bytes);
      file.seek(0);
      const LogReader::FileRows read = LogReader(1, reading).readFile(file, file.fileName(), nullptr);
      EXPECT_EQ(read.rows, whole);
      EXPECT_EQ(read.bytes, c.bytes.size());
      EXPECT_EQ(read.endsWithLineEnd, c.bytes.endsWith('\n'));
    }
  }
}

}  // namespace
