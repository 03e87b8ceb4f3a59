// A day file opened once, relative to its folder: only a regular file of the
// folder itself is opened, without waiting, and its bytes are read from the
// open file whatever becomes of the name.
#include "durable/fileinfolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// 1 MiB, far above any file these tests write, so a refusal under this limit has another cause
// than size.
constexpr std::uint64_t AnySize = 1 << 20;

class FileInFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::random_device random;
    m_dir = fs::temp_directory_path() / ("kelvoras-infolder-" + std::to_string(random()));
    // The assertion also fails when the folder already exists, so a test never starts on files
    // left by another run. Tests put files directly in m_dir when they must count as lying outside
    // log.
    ASSERT_TRUE(fs::create_directories(m_dir / "log"));
  }
  void TearDown() override {
    std::error_code ignored;  // a leftover temporary folder harms no later run
    fs::remove_all(m_dir, ignored);
  }
  fs::path log() const { return m_dir / "log"; }
  static void put(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good());
  }
  // Sizes the buffer by the identity and cuts it to the count readAt returns. A failed read,
  // reported as a negative count, gives an empty string, so callers compare with text that is not
  // empty.
  static std::string readAll(const FileInFolder& file) {
    std::string bytes(std::size_t(file.identity().size), '\0');
    const std::int64_t n = file.readAt(0, bytes.data(), bytes.size());
    bytes.resize(n < 0 ? 0 : std::size_t(n));
    return bytes;
  }

  fs::path m_dir;
};

TEST_F(FileInFolderTest, OpensARegularFileAndReadsItFromAnyOffset) {
  put(log() / "240305.txt", "\"h\",1\r\n\"08:00\",2\r\n");
  const auto file = FileInFolder::open(log(), "240305.txt", AnySize);
  ASSERT_TRUE(file);
  // The first line is 5 characters and CR LF, 7 bytes; the second is 9 and CR LF, 11 bytes.
  // Together that is 18, and offset 7 below starts the second line.
  EXPECT_EQ(file->identity().size, 18u);
  EXPECT_EQ(readAll(*file), "\"h\",1\r\n\"08:00\",2\r\n");
  char tail[32] = {};
  EXPECT_EQ(file->readAt(7, tail, sizeof tail), 11);
  EXPECT_EQ(std::string(tail, 11), "\"08:00\",2\r\n");
  // An offset past the end is no error: it reads 0 bytes, not a negative count.
  EXPECT_EQ(file->readAt(100, tail, sizeof tail), 0);
}

TEST_F(FileInFolderTest, RefusesWhatIsNoRegularFileOfTheFolder) {
  // This file really exists, so "../outside.txt" is refused for leaving the folder, not for being
  // missing.
  put(m_dir / "outside.txt", "secret");
  fs::create_directory(log() / "folder.txt");
  put(log() / "big.txt", std::string(100, 'x'));
  struct Case {
    const char* name;
    std::string entry;
    std::uint64_t maxSize;
  };
  for (const Case& c : {Case{"missing", "240306.txt", AnySize}, Case{"a folder", "folder.txt", AnySize},
                        Case{"larger than allowed", "big.txt", 99}, Case{"a path, not a name", "../outside.txt", AnySize},
                        Case{"the folder itself", ".", AnySize}, Case{"empty name", "", AnySize}}) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(FileInFolder::open(log(), c.entry, c.maxSize));
  }
  // The limit is inclusive: the same 100 bytes are refused at 99 and opened at 100.
  EXPECT_TRUE(FileInFolder::open(log(), "big.txt", 100));
}

#ifndef _WIN32
TEST_F(FileInFolderTest, RefusesALinkAndAPipeAtOnce) {
  put(m_dir / "outside.txt", "secret");
  // The target is an existing regular file, so the link itself has to be the reason for the
  // refusal.
  fs::create_symlink(m_dir / "outside.txt", log() / "link.txt");
  ASSERT_EQ(::mkfifo((log() / "pipe.txt").c_str(), 0600), 0);
  // A pipe without a writer would keep a blocking open waiting for good.
  EXPECT_FALSE(FileInFolder::open(log(), "pipe.txt", AnySize));
  EXPECT_FALSE(FileInFolder::open(log(), "link.txt", AnySize));
}

// A sparse file's stored bytes are found past its hole; a file without
// holes has data wherever it is asked; past the last data there is only
// the end.
TEST_F(FileInFolderTest, FindsTheStoredBytesPastAHole) {
  constexpr std::uint64_t Hole = std::uint64_t(64) << 20;
  {
    std::ofstream out(log() / "sparse.txt", std::ios::binary);
    out << "head\r\n";
    out.seekp(std::streamoff(Hole));
    out << "tail\r\n";
    ASSERT_TRUE(out.good());
  }
  fs::resize_file(log() / "sparse.txt", 2 * Hole);  // a hole up to the end too
  put(log() / "dense.txt", std::string(3 << 20, 'x'));

  const auto sparse = FileInFolder::open(log(), "sparse.txt", 2 * Hole);
  ASSERT_TRUE(sparse);
  EXPECT_EQ(sparse->dataFrom(0), 0u);
  EXPECT_EQ(sparse->dataFrom(3), 3u);
  const std::uint64_t tail = sparse->dataFrom(1 << 20);
  // File systems keep whole blocks: the data is found at the block that holds it.
  EXPECT_LE(tail, Hole);
  EXPECT_GT(tail, Hole - (1 << 20));
  EXPECT_EQ(sparse->dataFrom(Hole + (8 << 20)), 2 * Hole);

  const auto dense = FileInFolder::open(log(), "dense.txt", AnySize * 4);
  ASSERT_TRUE(dense);
  EXPECT_EQ(dense->dataFrom(2 << 20), std::uint64_t(2) << 20);
}

TEST_F(FileInFolderTest, FollowsALinkedFolderButNotALinkedFile) {
  put(log() / "240305.txt", "day");
  fs::create_directory_symlink(log(), m_dir / "linkedlog");
  const auto file = FileInFolder::open(m_dir / "linkedlog", "240305.txt", AnySize);
  ASSERT_TRUE(file);
  EXPECT_EQ(readAll(*file), "day");
}
#endif

// The identity looked up by path is the open file's, and tells a file grown,
// cut back or replaced from the one before.
TEST_F(FileInFolderTest, IdentityByPathIsTheOpenFilesAndFollowsChanges) {
  const fs::path day = log() / "240305.txt";
  put(day, "first\r\n");
  const auto first = identityOf(day);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, FileInFolder::open(log(), "240305.txt", AnySize)->identity());

  { std::ofstream(day, std::ios::binary | std::ios::app) << "second\r\n"; }
  const auto grown = identityOf(day);
  ASSERT_TRUE(grown.has_value());
  EXPECT_EQ(grown->size, first->size + 8);
  EXPECT_EQ(grown->index, first->index);

  // The same 7 bytes as the first file, so size cannot tell them apart. The old file still exists
  // while this one is written, so the two cannot share an index.
  put(m_dir / "new.txt", "first\r\n");
  fs::rename(m_dir / "new.txt", day);
  const auto replaced = identityOf(day);
  ASSERT_TRUE(replaced.has_value());
  EXPECT_NE(replaced->index, first->index) << "the file in the name's place is another";

  fs::create_directory(log() / "folder.txt");
  EXPECT_FALSE(identityOf(log() / "folder.txt").has_value());
  EXPECT_FALSE(identityOf(log() / "240306.txt").has_value());
}

TEST_F(FileInFolderTest, ReadsTheFileItOpenedWhateverBecomesOfTheName) {
  put(log() / "240305.txt", "first");
  const auto file = FileInFolder::open(log(), "240305.txt", AnySize);
  ASSERT_TRUE(file);
  const FileIdentity opened = file->identity();
  // Renaming keeps the first file alive, so the file put under its old name must have another
  // identity, while the open one still reads "first".
  fs::rename(log() / "240305.txt", log() / "old.txt");
  put(log() / "240305.txt", "other bytes");
  EXPECT_EQ(readAll(*file), "first");

  const auto again = FileInFolder::open(log(), "240305.txt", AnySize);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->identity() == opened);
  EXPECT_EQ(readAll(*again), "other bytes");
}

}  // namespace
