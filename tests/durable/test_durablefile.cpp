// The file layer under the log and the settings files, on the system it was
// built for: the same cases run on Linux and, built with mingw-w64, on
// Windows (under Wine).
#include "durable/durablefile.h"
#include "durable/wholefile.h"
#include "tailcases.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The file's bytes, unchanged by any line end translation. A file that cannot be opened gives a
// text of its own, so that a comparison with "" passes for an empty file but not for a missing
// one.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "<missing>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good());
}

// Gives each test a new folder of its own. create_directory is false for a folder that already
// stands there, so a random name met twice fails the test instead of mixing two runs' files.
class DurableFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::random_device random;
    m_dir = fs::temp_directory_path() / ("kelvoras-durable-" + std::to_string(random()));
    ASSERT_TRUE(fs::create_directory(m_dir));
  }
  void TearDown() override {
    std::error_code ignored;  // a leftover temporary folder harms no later run
    fs::remove_all(m_dir, ignored);
  }
  fs::path path(const char* name) const { return m_dir / name; }
  // The order of a directory listing is not defined: tests compare the whole list only where one
  // entry is expected, and otherwise its size.
  std::vector<fs::path> entries() const {
    return {fs::directory_iterator(m_dir), fs::directory_iterator()};
  }

  fs::path m_dir;
};

// The inner scope closes the file after the first line. The second opening must then go on at its
// end: one that emptied the file, or wrote from its start, would lose the 09:07 line.
TEST_F(DurableFileTest, CreatesAMissingFileAndAppendsEveryLineWhole) {
  {
    const std::unique_ptr<DurableFile> file = openDurableFile(path("log.txt"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(appendDurably(*file, "\"09:07\",1\r\n"));
  }
  const std::unique_ptr<DurableFile> file = openDurableFile(path("log.txt"));
  ASSERT_TRUE(file);
  EXPECT_TRUE(appendDurably(*file, "\"09:12\",2\r\n"));
  EXPECT_TRUE(appendDurably(*file, "\"09:17\",3\r\n"));
  EXPECT_EQ(contents(path("log.txt")), "\"09:07\",1\r\n\"09:12\",2\r\n\"09:17\",3\r\n");
}

TEST_F(DurableFileTest, AFileInAMissingFolderIsNotOpenedAndNothingIsCreated) {
  // A missing file is created, a missing folder is not.
  EXPECT_FALSE(openDurableFile(path("missing") / "log.txt"));
  EXPECT_TRUE(entries().empty());
}

class DurableTailTest : public DurableFileTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(DurableTailTest, ALastLineCutShortGetsItsLineEndFirst) {
  put(path("log.txt"), GetParam().before);
  const std::unique_ptr<DurableFile> file = openDurableFile(path("log.txt"));
  ASSERT_TRUE(file);
  // For a tail cut between CR and LF only the LF is still due: the file holds "09:07",2 and CR
  // before, and "09:07",2 CR LF 1 CR LF after. A tail that is whole, or an empty file, gets
  // nothing extra.
  EXPECT_TRUE(appendDurably(*file, "1\r\n"));
  EXPECT_EQ(contents(path("log.txt")), std::string(GetParam().after) + "1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Tails, DurableTailTest, ::testing::ValuesIn(tailCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The real file underneath, with a fault put in on purpose, and the calls
// made on it in order.
class FaultyFile final : public DurableFile {
public:
  explicit FaultyFile(std::unique_ptr<DurableFile> real) : m_real(std::move(real)) {}

  std::optional<std::size_t> storeOnly;  // a write stores this many bytes and says so
  bool flushFails = false;
  std::vector<std::string> calls;

  // Reading the size and the tail is passed on without an entry in calls, so the lists compared by
  // the tests name only what changes or flushes the file.
  std::optional<std::uint64_t> size() override { return m_real->size(); }
  std::optional<std::size_t> readAt(char* buffer, std::size_t count, std::uint64_t offset) override {
    return m_real->readAt(buffer, count, offset);
  }
  std::optional<std::size_t> write(std::string_view bytes) override {
    calls.push_back("write");
    // Three ways: unset writes everything, 0 reports a failure without touching the real file, and
    // any other number stores that many bytes and returns the real file's count, as a full disk
    // might.
    if (!storeOnly) return m_real->write(bytes);
    if (*storeOnly == 0) return std::nullopt;
    return m_real->write(bytes.substr(0, *storeOnly));
  }
  bool truncate(std::uint64_t size) override {
    calls.push_back("truncate");
    return m_real->truncate(size);
  }
  bool flush() override {
    calls.push_back("flush");
    // With the fault set the real flush is not even tried; the line's bytes are in the file by
    // then, and the caller has to take them back.
    return !flushFails && m_real->flush();
  }

private:
  std::unique_ptr<DurableFile> m_real;
};

TEST_F(DurableFileTest, TheLineIsFlushedAfterItsOneWrite) {
  put(path("log.txt"), "\"09:07\",1");
  FaultyFile file(openDurableFile(path("log.txt")));
  EXPECT_TRUE(appendDurably(file, "\"09:12\",2\r\n"));
  // The old tail lacks its line end, yet there is one write: the missing CR LF and the new line go
  // out together, so no crash can fall between two writes.
  EXPECT_EQ(file.calls, (std::vector<std::string>{"write", "flush"}));
  EXPECT_EQ(contents(path("log.txt")), "\"09:07\",1\r\n\"09:12\",2\r\n");
}

struct FaultCase {
  const char* name;
  std::optional<std::size_t> storeOnly;
  bool flushFails;
  std::vector<std::string> calls;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class DurableFaultTest : public DurableFileTest, public ::testing::WithParamInterface<FaultCase> {};

// Whatever fails, the file is left as it was, and the next line is whole.
TEST_P(DurableFaultTest, AFailedAppendLeavesNothingOfItsLine) {
  const std::string old = "\"09:07\",1\r\n\"09:12\",2";  // its last line was cut by a crash
  put(path("log.txt"), old);
  FaultyFile file(openDurableFile(path("log.txt")));
  // The faults are set on the wrapper, after the real file was opened, so they strike the append
  // alone. With storeOnly at 10, the bytes that reach the file are the missing CR LF and "09:17",
  // with its comma: 2 + 7 + 1.
  file.storeOnly = GetParam().storeOnly;
  file.flushFails = GetParam().flushFails;
  EXPECT_FALSE(appendDurably(file, "\"09:17\",21.5,22.5,23.5,24.5\r\n"));
  EXPECT_EQ(file.calls, GetParam().calls);
  // The cut tail must come back as it was, without the line end the failed append meant to give
  // it.
  EXPECT_EQ(contents(path("log.txt")), old);

  // The same open file is used again: after a failure it must still append at the right place,
  // which is the end it was cut back to.
  file.storeOnly.reset();
  file.flushFails = false;
  EXPECT_TRUE(appendDurably(file, "\"09:22\",3\r\n"));
  EXPECT_EQ(contents(path("log.txt")), old + "\r\n\"09:22\",3\r\n");
}

// A truncate is expected only where bytes were stored: after the short write, and after a whole
// write whose flush failed. A write that stored nothing leaves nothing to cut, and no flush
// follows a write that fell short.
const FaultCase faultCases[] = {
    {"short_write_is_cut_back", 10, false, {"write", "truncate"}},
    {"write_that_stores_nothing", 0, false, {"write"}},
    {"flush_that_fails_cuts_the_line_back", std::nullopt, true, {"write", "flush", "truncate"}},
};

INSTANTIATE_TEST_SUITE_P(Faults, DurableFaultTest, ::testing::ValuesIn(faultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe with nobody reading it: opening it for writing the usual way would
// wait for a reader.
class Pipe {
public:
#ifdef _WIN32
  Pipe() {
    // Pipe names are shared by the whole system, so the process id keeps test programs running
    // side by side apart.
    m_path = L"\\\\.\\pipe\\kelvoras-durable-" + std::to_wstring(GetCurrentProcessId());
    m_server = CreateNamedPipeW(m_path.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                4096, 4096, 0, nullptr);
  }
  ~Pipe() { CloseHandle(m_server); }
  bool isValid() const { return m_server != INVALID_HANDLE_VALUE; }
#else
  // The pipe is an entry of the test's folder: it counts in entries() and goes with the folder in
  // TearDown, so no destructor is needed here.
  explicit Pipe(const fs::path& dir) : m_path(dir / "pipe") { m_made = ::mkfifo(m_path.c_str(), 0644) == 0; }
  bool isValid() const { return m_made; }
#endif
  // On Windows a copy would close the same handle a second time.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  fs::path path() const { return m_path; }

private:
#ifdef _WIN32
  std::wstring m_path;
  HANDLE m_server;
#else
  fs::path m_path;
  bool m_made;
#endif
};

TEST_F(DurableFileTest, APipeIsRefusedWithoutWaiting) {
#ifdef _WIN32
  const Pipe pipe;
#else
  const Pipe pipe(m_dir);
#endif
  ASSERT_TRUE(pipe.isValid());
  // No reader ever comes, so on Linux a plain blocking open for writing would hang here instead of
  // failing.
  EXPECT_FALSE(openDurableFile(pipe.path()));
}

TEST_F(DurableFileTest, ADeviceAndAFolderAreRefused) {
#ifdef _WIN32
  const fs::path device = L"NUL";
#else
  const fs::path device = "/dev/null";
#endif
  ASSERT_TRUE(fs::create_directory(path("folder")));
  EXPECT_FALSE(openDurableFile(device));
  EXPECT_FALSE(openDurableFile(path("folder")));
  EXPECT_TRUE(fs::is_directory(path("folder")));
  // The folder made above is the only entry: neither refusal left a file behind.
  EXPECT_EQ(entries().size(), 1u);
}

// Everything a descriptor from openFileForReading holds, read to its end.
std::string readAll(int descriptor) {
  std::string bytes;
  char buffer[256];
  for (;;) {
#ifdef _WIN32
    const int got = ::_read(descriptor, buffer, sizeof buffer);
#else
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
#endif
    // 0 is the end of the file and -1 an error. Both end the loop, so a failed read shows as text
    // that is too short.
    if (got <= 0) break;
    bytes.append(buffer, std::size_t(got));
  }
  // The descriptor is used up here; callers must not read from it or close it again.
  closeFileForReading(descriptor);
  return bytes;
}

// The whole of `bytes` in place of the file at `file`, or false.
bool replace(const fs::path& file, const std::string& bytes) {
  const std::unique_ptr<FileReplacement> replacement = beginFileReplacement(file);
  // Stops at the first step that fails; the replacement is then destroyed without its commit,
  // which leaves the old file in place.
  return replacement && replacement->write(bytes) && replacement->commit();
}

TEST_F(DurableFileTest, AFileIsReplacedWholeAndNothingElseIsLeft) {
  ASSERT_TRUE(replace(path("settings.ini"), "1,\"a\"\r\n"));
  EXPECT_EQ(contents(path("settings.ini")), "1,\"a\"\r\n");
  {
    const std::unique_ptr<FileReplacement> replacement = beginFileReplacement(path("settings.ini"));
    ASSERT_TRUE(replacement);
    EXPECT_TRUE(replacement->write("2,\"b\"\r\n"));
    EXPECT_TRUE(replacement->write("3\r\n"));
    EXPECT_EQ(contents(path("settings.ini")), "1,\"a\"\r\n");  // not before the commit
    EXPECT_TRUE(replacement->commit());
  }
  EXPECT_EQ(contents(path("settings.ini")), "2,\"b\"\r\n3\r\n");
  // Replacing by nothing is a valid replacement: the file stays, with no bytes in it.
  ASSERT_TRUE(replace(path("settings.ini"), ""));
  EXPECT_EQ(contents(path("settings.ini")), "");
  EXPECT_EQ(entries(), std::vector<fs::path>{path("settings.ini")});
}

TEST_F(DurableFileTest, AReplacementDroppedBeforeItsCommitLeavesTheOldFileAlone) {
  put(path("settings.ini"), "old");
  {
    const std::unique_ptr<FileReplacement> replacement = beginFileReplacement(path("settings.ini"));
    ASSERT_TRUE(replacement);
    EXPECT_TRUE(replacement->write("new"));
    // The old file and, beside it, the new one being written. The end of the scope drops the
    // replacement, and its file has to go with it.
    EXPECT_EQ(entries().size(), 2u);
  }
  EXPECT_EQ(contents(path("settings.ini")), "old");
  EXPECT_EQ(entries(), std::vector<fs::path>{path("settings.ini")});
}

// What a replacement killed before its commit leaves: its new file, under
// the name it took, which the next start removes. Every name a user could
// give, a dated backup above all, survives any number of starts, and so does
// what is no regular file.
TEST_F(DurableFileTest, LeftoversOfReplacementsAreRemovedAndNothingElse) {
  put(path("Probe.ini"), "old");
  fs::path taken;
  {
    const std::unique_ptr<FileReplacement> replacement = beginFileReplacement(path("Probe.ini"));
    ASSERT_TRUE(replacement);
    for (const fs::path& entry : entries())
      if (entry != path("Probe.ini")) taken = entry;
  }
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.filename().string().rfind("Probe.ini.~kelvoras-", 0), 0u) << taken.string();
  put(taken, "new, not yet committed");  // as a kill during the flush leaves it

  struct Name {
    const char* name;
    bool leftover;
  };
  const Name names[] = {
      {"Probe.ini.~kelvoras-0123abcd", true},
      {"Probe.ini.~kelvoras-ffffffff", true},
      {"Probe.ini.~kelvoras-00000000", true},
      {"Probe.ini.20261214", false},  // a dated backup made by hand
      {"ProbePanel1.ini.20261214", false},
      {"Probe.ini.0123abcd", false},
      {"Probe.ini.00000000", false},
      {"Probe.ini.~kelvoras-0123abc", false},
      {"Probe.ini.~kelvoras-0123abcde", false},
      {"Probe.ini.~kelvoras-0123ABCE", false},  // unlike any leftover on a system that ignores case
      {"Probe.ini.~kelvoras-0123abcg", false},
      {"Probe.ini.~kelvoras0123abcd", false},
      {"Probe.ini~kelvoras-0123abcd", false},
      {"Probe.ini.bak", false},
      {"Probe.ini.tmp", false},
      {"Probe.ini~", false},
      {"xProbe.ini.~kelvoras-0123abcd", false},
      {"Other.ini.~kelvoras-0123abcd", false},
      {"Probe.ini.~kelvoras-0123abc ", false},
  };
  for (const Name& row : names) put(path(row.name), "mine");
  ASSERT_TRUE(fs::create_directory(path("Probe.ini.~kelvoras-01234567")));
  put(path("Probe.ini.~kelvoras-01234567") / "inside", "x");

  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    removeLeftoverReplacements(path("Probe.ini"));
    EXPECT_FALSE(fs::exists(taken)) << taken.string();
    for (const Name& row : names) {
      SCOPED_TRACE(row.name);
      if (row.leftover)
        EXPECT_FALSE(fs::exists(path(row.name)));
      else
        EXPECT_EQ(contents(path(row.name)), "mine");
    }
    EXPECT_TRUE(fs::is_directory(path("Probe.ini.~kelvoras-01234567")));
    EXPECT_EQ(contents(path("Probe.ini")), "old");
  }
  removeLeftoverReplacements(path("missing") / "Probe.ini");  // no folder: nothing to do
}

#ifndef _WIN32
// The sweep stays in the folder of the settings file and follows no link:
// neither the folder a settings link leads to nor a link of the leftovers'
// shape loses anything.
TEST_F(DurableFileTest, NoLeftoverIsRemovedThroughALink) {
  ASSERT_TRUE(fs::create_directory(path("real")));
  put(path("real") / "Probe.ini", "old");
  fs::create_symlink("real/Probe.ini", path("Probe.ini"));
  put(path("real") / "Probe.ini.~kelvoras-89abcdef", "elsewhere");
  put(path("other.ini"), "mine");
  fs::create_symlink("other.ini", path("Probe.ini.~kelvoras-0badf00d"));
  removeLeftoverReplacements(path("Probe.ini"));
  EXPECT_EQ(contents(path("real") / "Probe.ini.~kelvoras-89abcdef"), "elsewhere");
  EXPECT_TRUE(fs::is_symlink(path("Probe.ini.~kelvoras-0badf00d")));
  EXPECT_EQ(contents(path("other.ini")), "mine");
}
#endif

TEST_F(DurableFileTest, WhatIsNoRegularFileIsNotReplacedAndNothingIsCreated) {
  ASSERT_TRUE(fs::create_directory(path("folder")));
  EXPECT_FALSE(beginFileReplacement(path("folder")));
  EXPECT_TRUE(fs::is_directory(path("folder")));
  EXPECT_FALSE(beginFileReplacement(path("missing") / "settings.ini"));
#ifndef _WIN32
  const Pipe pipe(m_dir);
  ASSERT_TRUE(pipe.isValid());
  EXPECT_FALSE(beginFileReplacement(pipe.path()));
  // The folder and the pipe, which is an entry here; a Windows pipe lives outside the file system,
  // so there the folder alone is counted.
  EXPECT_EQ(entries().size(), 2u);
#else
  EXPECT_EQ(entries().size(), 1u);
#endif
}

TEST_F(DurableFileTest, OnlyARegularFileIsOpenedForReading) {
  put(path("settings.ini"), "1,2\r\n");
  const int descriptor = openFileForReading(path("settings.ini"));
  ASSERT_GE(descriptor, 0);
  // Reading to the end closes the descriptor as well.
  EXPECT_EQ(readAll(descriptor), "1,2\r\n");

  ASSERT_TRUE(fs::create_directory(path("folder")));
#ifdef _WIN32
  const fs::path device = L"NUL";
  const Pipe pipe;
#else
  const fs::path device = "/dev/null";
  const Pipe pipe(m_dir);
#endif
  ASSERT_TRUE(pipe.isValid());
  // The pipe has no writer, so on Linux a blocking open for reading would wait here for ever; all
  // four have to give -1 at once.
  for (const fs::path& refused : {path("missing"), path("folder"), device, pipe.path()})
    EXPECT_EQ(openFileForReading(refused), -1) << refused.string();
}

TEST_F(DurableFileTest, AnEntryIsLookedUpForWhatItIs) {
  put(path("settings.ini"), "12345");
  ASSERT_TRUE(fs::create_directory(path("folder")));
  const PathEntry file = lookUpEntry(path("settings.ini"));
  EXPECT_EQ(file.kind, PathEntry::Kind::RegularFile);
  EXPECT_EQ(file.size, 5u);
  EXPECT_EQ(lookUpEntry(path("folder")).kind, PathEntry::Kind::Other);
  EXPECT_EQ(lookUpEntry(path("missing")).kind, PathEntry::Kind::Missing);
}

#ifndef _WIN32
// A name that is not UTF-8 (made on a system of an 8-bit character set) is
// written and read under exactly its bytes.
TEST_F(DurableFileTest, ANameThatIsNotUtf8IsReplacedAndReadUnderItsOwnBytes) {
  // The literal is in two parts because a hexadecimal escape takes every hexadecimal digit that
  // follows: written as one, the f of "fer" would become part of the escape. The single byte FC is
  // not valid UTF-8.
  const fs::path latin1 = m_dir / "Pr\xfc" "fer.ini";
  ASSERT_TRUE(replace(latin1, "1\r\n"));
  // Paths are compared by their bytes here, so a name converted on its way to the disk would not
  // match.
  EXPECT_EQ(entries(), std::vector<fs::path>{latin1});
  EXPECT_EQ(lookUpEntry(latin1).kind, PathEntry::Kind::RegularFile);
  const int descriptor = openFileForReading(latin1);
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(readAll(descriptor), "1\r\n");
}

// A settings file that is a link stays one: the file it names is replaced,
// and keeps its permissions; a link that leads nowhere is no file to read.
TEST_F(DurableFileTest, ALinkIsFollowedAndTheFileItNamesKeepsItsPermissions) {
  put(path("real.ini"), "old");
  // Neither a new file's usual 0644 nor a private 0600, so the check below shows that the mode was
  // carried over from the old file.
  ASSERT_EQ(::chmod(path("real.ini").c_str(), 0640), 0);
  fs::create_symlink("real.ini", path("settings.ini"));
  ASSERT_TRUE(replace(path("settings.ini"), "new"));
  // Renaming the new file onto the link's own name would turn the link into a regular file and
  // leave real.ini old.
  EXPECT_TRUE(fs::is_symlink(path("settings.ini")));
  EXPECT_EQ(contents(path("real.ini")), "new");
  struct stat status {};
  ASSERT_EQ(::stat(path("real.ini").c_str(), &status), 0);
  // The mask drops the file type, which st_mode holds in its higher bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(entries().size(), 2u);

  fs::create_symlink("nowhere.ini", path("dangling.ini"));
  // The link itself exists, so the answer is not Missing, although there is nothing behind it to
  // read.
  EXPECT_EQ(lookUpEntry(path("dangling.ini")).kind, PathEntry::Kind::Other);
}
#endif

}  // namespace
