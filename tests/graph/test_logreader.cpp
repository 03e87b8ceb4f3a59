#include "graph/logreader.h"

#include "durable/fileinfolder.h"
#include "durable/nativepath.h"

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
// the same rows, whichever way the lines are read; a whole log reads its
// first line as any other and ends with the empty row.
TEST(LogReader, LinesAndWholeLogsGiveTheSameRowsEitherWay) {
  const struct {
    const char* name;
    QByteArray bytes;
    QList<QByteArray> rows;  // the empty row of a whole log aside
  } cases[] = {
      {"common lines", "\"a\",1\r\n\"b\",2\r\n\"c\",3\r\n", {"a", "b", "c"}},
      {"last line without line end", "\"a\",1\n\"b\",2", {"a", "b"}},
      {"a line too long between", "\"a\",1\r\n" + TooLong + "\"c\",3\r\n", {"a", "c"}},
      {"a first line too long", TooLong + "\"b\",2\r\n", {"b"}},
      {"a first line of column names", "\"Time\",\"V01\"\r\n\"b\",2\r\n", {"b"}},
      {"no record line", "x\r\ny\r\n", {}},
      {"nothing", "", {}},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const LogReader::Reading reading : {LogReader::Reading::Fast, LogReader::Reading::ByRulesOnly}) {
      SCOPED_TRACE(reading == LogReader::Reading::Fast ? "fast" : "by the rules");
      GrafData rows(0, 1);
      LogReader(1, reading).readLines(c.bytes.constData(), c.bytes.constData() + c.bytes.size(), rows);
      EXPECT_EQ(labelsOf(rows), c.rows);

      QList<QByteArray> log = c.rows;
      if (!log.isEmpty()) log.append(QByteArray());
      const GrafData whole = LogReader(1, reading).readLog(c.bytes);
      EXPECT_EQ(labelsOf(whole), log);

      QFile file(dir.filePath(QStringLiteral("log.txt")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(c.bytes);
      file.close();
      const auto opened = FileInFolder::open(nativePath(dir.path()), "log.txt", std::uint64_t(c.bytes.size()));
      ASSERT_TRUE(opened);
      const LogReader::FileRows read = LogReader(1, reading).readFile(*opened, nullptr);
      EXPECT_EQ(read.rows, whole);
      EXPECT_EQ(read.bytes, c.bytes.size());
      EXPECT_EQ(read.endsAtLineStart, c.bytes.isEmpty() || c.bytes.endsWith('\n'));
    }
  }
}

}  // namespace
