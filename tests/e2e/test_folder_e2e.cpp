// The program in a folder, and under a name, that are not valid UTF-8 (made
// on a system of an 8-bit character set): it finds its folder and name byte
// for byte, reads its settings beside itself under the name's own bytes,
// logs there, and writes nothing anywhere else, whatever the working folder. The real program runs against the
// simulated panel; being named in bytes Qt cannot spell, it is started with
// posix_spawn.
#include "testsupport/programrun.h"
#include "testsupport/settingsfiles.h"

#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Bytes that are not UTF-8: "Kühlraum" and "Prüfer" in Latin-1.
const std::string LatinFolder = "K\xfchlraum";
const std::string LatinName = "Pr\xfc" "fer";
// The same letters in UTF-8: no file may be spelled so.
const std::string Utf8Name = "Pr\xc3\xbc" "fer";

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

void put(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program started from the bytes of its path, in another working folder.
class SpawnedProgram {
public:
  bool start(const fs::path& executable, const fs::path& workingFolder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = executable.string();
    char* argv[] = {program.data(), nullptr};
    const int failed = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0;
  }
  bool running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
  ~SpawnedProgram() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }

private:
  pid_t m_pid = -1;
};

TEST(ProgramFolder, AFolderAndANameThatAreNotUtf8KeepTheProgramsFilesThere) {
  ProgramRun run;
  ASSERT_TRUE(run.startPanel({"--id", "7"}));
  const std::string device = run.panelDevice().toStdString();

  const fs::path parent = run.path(".").toStdString();
  const fs::path folder = parent / LatinFolder;
  ASSERT_TRUE(fs::create_directory(folder));
  // Qt cannot spell the folder to remove it with the temporary one.
  const struct RemovedAtEnd {
    fs::path path;
    ~RemovedAtEnd() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } removed{folder};
  const fs::path executable = folder / LatinName;
  fs::copy_file(KELVORAS_BINARY_DIR "/kelvoras", executable);
  fs::create_symlink(device, folder / "COM1");
  // Settings beside the program: a 10-second period and the panel's address 7.
  put(folder / (LatinName + ".ini"), basicSettingsFile(10).toStdString());
  PanelSettings addressed;
  addressed.ID = QStringLiteral("7");
  put(folder / (LatinName + "Panel1.ini"), panelSettingsFile(addressed).toStdString());
  const std::set<std::string> parentBefore = entries(parent);
  QTemporaryDir working;
  ASSERT_TRUE(working.isValid());

  SpawnedProgram program;  // ended before the folder is removed
  ASSERT_TRUE(program.start(executable, working.path().toStdString()));
  // The four requests of the first period and the first of the next: the
  // address comes from the panel settings, and the period from the basic
  // ones (the default period, over five minutes, would not fit the wait).
  ASSERT_TRUE(run.waitUntil([&] { return run.wire("RX").size() >= 5 || !program.running(); }, 60000));
  ASSERT_TRUE(program.running());
  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  ASSERT_GE(rx.size(), 5);
  EXPECT_EQ(rx[0].payload, "7V01\\x0d");
  EXPECT_EQ(rx[4].payload, "7V01\\x0d");

  // The first period's line, in the log folder beside the program.
  const fs::path logFolder = folder / (LatinName + "Log");
  const fs::path dayFile = logFolder / (QDate::currentDate().toString("yyMMdd").toStdString() + ".txt");
  ASSERT_TRUE(run.waitUntil([&] { return contents(dayFile).find("\r\n") != std::string::npos; }, 10000));
  EXPECT_EQ(entries(logFolder), std::set<std::string>{dayFile.filename().string()});

  // Nothing anywhere else: not in the working folder, not beside the
  // folder (under a name spelled otherwise), and the folder holds only what
  // was put there and the log folder.
  EXPECT_TRUE(entries(working.path().toStdString()).empty());
  EXPECT_EQ(entries(parent), parentBefore);
  // The print folder is made at the start, with the log folder.
  EXPECT_EQ(entries(folder), (std::set<std::string>{"COM1", LatinName, LatinName + ".ini",
                                                    LatinName + "Panel1.ini", LatinName + "Log",
                                                    LatinName + "Print"}));
  EXPECT_TRUE(fs::is_empty(folder / (LatinName + "Print")));
  for (const char* root : {"/", "/proc/self/fd"})
    for (const std::string& name : {LatinName, Utf8Name})
      EXPECT_FALSE(fs::exists(fs::path(root) / (name + ".ini"))) << root << "/" << name;
}

}  // namespace
