// Pages of the real program on a disk that is nearly full: the program is
// started under a file size limit that its settings and log lines fit in
// and a page does not, so the page file is cut short while it is written.
#include "testsupport/programrun.h"

#include "testsupport/filesizelimit.h"
#include "testsupport/qtprinters.h"
#include "testsupport/settingsfiles.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

// Shows the program no printer whatever this machine has: Qt finds printers
// here through CUPS, which is pointed at a server that is not there. The
// program takes its environment at its start.
class NoCupsServer {
public:
  explicit NoCupsServer(const QString& missingSocket)
      : m_had(qEnvironmentVariableIsSet("CUPS_SERVER")), m_before(qgetenv("CUPS_SERVER")) {
    qputenv("CUPS_SERVER", QFile::encodeName(missingSocket));
  }
  ~NoCupsServer() {
    if (m_had) qputenv("CUPS_SERVER", m_before);
    else qunsetenv("CUPS_SERVER");
  }
  NoCupsServer(const NoCupsServer&) = delete;
  NoCupsServer& operator=(const NoCupsServer&) = delete;

private:
  bool m_had;
  QByteArray m_before;
};

// Well above a day of log lines so far, well below a page.
constexpr rlim_t NearlyFull = 8 * 1024;

// The first cycle end prints automatically ("00:00"): the page cannot be
// written whole, so nothing of it is left in the print folder, not even a
// temporary file, and sampling and logging go on.
TEST(PagesOnAFullDisk, AutomaticPageThatCannotBeWrittenLeavesNothingAndSamplingGoesOn) {
  ProgramRun run;
  run.writeFile("Probe.ini", basicSettingsFile(10, "00:00"));
  // Copied before the limit holds: the program is larger than it.
  ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORAS_BINARY_DIR "/kelvoras"), run.path("Probe")));
  ASSERT_TRUE(run.startPanel());
  {
    const NoCupsServer noPrinters(run.path("no-cups-server"));
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
      GTEST_SKIP() << "printers are found here other than through CUPS; no page of this test "
                      "may go to paper";
    const FileSizeLimit nearlyFull(NearlyFull);  // the program keeps it for its run
    ASSERT_TRUE(run.startProgram());
  }

  // The first request of the second cycle: the first cycle end, and its
  // print, have passed.
  ASSERT_TRUE(run.waitUntil([&] { return run.wire("RX").size() >= 5; }, 60000))
      << "the panel saw " << run.wire("RX").size() << " requests";
  EXPECT_TRUE(run.programRunning());

  const QDir printFolder(run.path("ProbePrint"));
  ASSERT_TRUE(printFolder.exists()) << "the page never reached its folder";
  EXPECT_EQ(printFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot),
            QStringList());
  // The journal says that the page was not printed, once.
  EXPECT_TRUE(run.waitUntil([&] { return run.programMessageCount("warning: Page not printed") == 1; }));
  EXPECT_EQ(run.programMessageCount("Page "), 1);

  // The second cycle's line follows the first in the day's file.
  const auto lines = [&] {
    const QStringList days = QDir(run.path("ProbeLog")).entryList(QDir::Files);
    return days.size() == 1 ? run.readFile("ProbeLog/" + days[0]).count("\r\n") : -1;
  };
  EXPECT_TRUE(run.waitUntil([&] { return lines() >= 2; }, 60000))
      << lines() << " lines; the panel saw " << run.wire("RX").size() << " requests";
  EXPECT_TRUE(run.programRunning());
}

}  // namespace
