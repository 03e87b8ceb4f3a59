#include "platform/sparsefileholes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

#ifdef Q_OS_LINUX
// A sparse file's stored bytes are found past its hole; a file without
// holes has data wherever it is asked; past the last data there is only
// the end.
TEST(SparseFileHolesTest, FindsTheStoredBytesPastAHole) {
  QTemporaryDir dir;
  constexpr qint64 Hole = qint64(64) << 20;
  QFile sparse(dir.filePath("sparse.txt"));
  ASSERT_TRUE(sparse.open(QIODevice::ReadWrite));
  ASSERT_EQ(sparse.write("head\r\n"), 6);
  ASSERT_TRUE(sparse.seek(Hole));
  ASSERT_EQ(sparse.write("tail\r\n"), 6);
  ASSERT_TRUE(sparse.resize(2 * Hole));  // a hole up to the end too
  ASSERT_TRUE(sparse.flush());

  const SparseFileHoles holes;
  EXPECT_EQ(holes.dataFrom(sparse, 0), 0);
  EXPECT_EQ(holes.dataFrom(sparse, 3), 3);
  const qint64 tail = holes.dataFrom(sparse, 1 << 20);
  // File systems keep whole blocks: the data is found at the block that holds it.
  EXPECT_LE(tail, Hole);
  EXPECT_GT(tail, Hole - (1 << 20));
  EXPECT_EQ(holes.dataFrom(sparse, Hole + (8 << 20)), 2 * Hole);

  QFile dense(dir.filePath("dense.txt"));
  ASSERT_TRUE(dense.open(QIODevice::ReadWrite));
  ASSERT_EQ(dense.write(QByteArray(3 << 20, 'x')), 3 << 20);
  ASSERT_TRUE(dense.flush());
  EXPECT_EQ(holes.dataFrom(dense, 2 << 20), 2 << 20);
}
#endif

}  // namespace
