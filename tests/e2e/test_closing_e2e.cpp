// Closing the main window while a handler waits in one of its pauses (the
// 1 s before a page is printed, the 0.5 s before the port opens), run on the
// program's one wiring in this process, on Qt's clock, timers, pauses,
// serial port and page printer, against the simulated panel on a
// pseudo-terminal. Only the boxes are the test's: every question is
// answered yes. The page printer is the program's own; with no printer on
// the machine it writes each page as a PDF file into the print folder beside
// the program, where the test looks for it.
//
// The main window gets the close event that its close box sends, from
// inside the pause; the program's event loop (QApplication::exec, as main
// runs it) must end by it, and nothing may follow: no page, no log line, no
// request, no port opening, no settings file.
#include "testsupport/programrun.h"
#include "testsupport/settingsfiles.h"

#include "panel/panelsettingsfile.h"
#include "testsupport/fakes.h"
#include "testsupport/files.h"
#include "testsupport/programfixture.h"
#include "testsupport/qtprinters.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A file as it stands: a file written anew (QSaveFile renames a new file
// over it) has another inode, even with the same bytes.
struct FileState {
  bool exists = false;
  ino_t inode = 0;
  qint64 modifiedNs = 0;
  QByteArray bytes;

  static FileState of(const QString& path) {
    FileState state;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return state;
    state.exists = true;
    state.inode = status.st_ino;
    state.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    state.bytes = readFile(path);
    return state;
  }
  bool operator==(const FileState&) const = default;
};

class ClosingTheProgram : public ::testing::Test {
protected:
  void SetUp() override {
    for (const QWidget* w : QApplication::topLevelWidgets())
      ASSERT_FALSE(w->isVisible()) << "another window would keep the program running";
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
      GTEST_SKIP() << "this machine has a printer; no page of this test may go to paper";
    ASSERT_TRUE(run.startPanel());
  }

  void start(const QByteArray& basicSettings) {
    run.writeFile("Probe.ini", basicSettings);
    KelvorasApp& app = program.create({.dialogs = &dialogs});
    QObject::connect(&app.cycle(), &SamplingCycle::valueRequested, &app.frmMain(), [this] {
      if (closed) ++requestsAfterClose;
    });
    app.Main();
  }
  template <class T>
  T* child(QWidget* window, const char* name) {
    return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }

  // Every entry of the print folder, a temporary file of a page included.
  QStringList printFolder() const {
    return QDir(run.path("ProbePrint"))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
  QString panelIni() const { return run.path("ProbePanel1.ini"); }
  // The panel's device is open in this process: the program's port.
  bool deviceOpen() {
    return ProgramRun::openFiles(QCoreApplication::applicationPid()).contains(run.panelDevice());
  }

  // Runs the program's event loop as main does: `begin` first, then, every
  // few milliseconds, `closeNow` is asked whether the main window is to be
  // closed now, as its close box does. True when the loop ended by that
  // close; false when a guard ended it.
  bool runUntilClosed(const std::function<void()>& begin, const std::function<bool()>& closeNow) {
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, &program.frame(), [&] {
      if (!closeNow()) return;
      closer.stop();
      closed = true;
      logAtClose = run.logBytes();
      panelIniAtClose = FileState::of(panelIni());
      basicIniAtClose = FileState::of(run.path("Probe.ini"));
      // To the native window, where the window system delivers its close
      // box: the widget then runs its own close handling, as for a click.
      QCloseEvent close;
      QCoreApplication::sendEvent(program.frame().windowHandle(), &close);
    });
    bool guarded = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &program.frame(), [&] {
      guarded = true;
      QCoreApplication::exit(1);
    });
    guard.start(ProgramRun::LoadedTimeoutMs);
    QTimer::singleShot(0, &program.frame(), [&] {
      closer.start();
      begin();
    });
    const int code = QApplication::exec();
    return !guarded && code == 0 && closed;
  }

  // After the loop ended: nothing was logged, requested or saved after the
  // close.
  void expectNothingAfterTheClose() {
    EXPECT_FALSE(program.frame().isVisible());
    EXPECT_EQ(run.logBytes(), logAtClose);
    EXPECT_EQ(requestsAfterClose, 0);
    EXPECT_TRUE(FileState::of(panelIni()) == panelIniAtClose) << "the panel settings were written again";
    EXPECT_TRUE(FileState::of(run.path("Probe.ini")) == basicIniAtClose) << "the basic settings were written";
  }

  ProgramRun run;
  FakeDialogs dialogs;
  ProgramFixture program{run.folder()};  // after the panel and the parts: it ends first

  bool closed = false;
  int requestsAfterClose = 0;
  QByteArray logAtClose;
  FileState panelIniAtClose, basicIniAtClose;
};

// ---- The print pause -------------------------------------------------------

enum class PrintRequest {
  OnDemand,   // Graph > Print Graph, answered yes
  Automatic,  // the operator sets the time "00:00" in the settings window: the next cycle end prints
};

struct PrintCase {
  const char* name;
  PrintRequest request;
  bool closeInThePause;  // else closed once the page is out, so the page shows where pages go
  int pages;
};
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class ClosingInThePrintPause : public ClosingTheProgram, public ::testing::WithParamInterface<PrintCase> {
protected:
  void request(PrintRequest how) {
    dialogs.answerYes = true;
    if (how == PrintRequest::OnDemand) return program.trigger("mnuPrintGraph");
    program.trigger("mnuPodesavanjaOcitavanje");
    QWidget* settings = topLevel("frmSettings");
    auto* time = child<QLineEdit>(settings, "txtVremeAutoPrinta");
    auto* save = child<QPushButton>(settings, "C_SaveSettings");
    ASSERT_TRUE(time && save);
    time->setText(QStringLiteral("00:00"));
    save->click();
    ASSERT_FALSE(settings->isVisible()) << "the settings were not saved";
    ASSERT_TRUE(program.frame().isEnabled()) << "a disabled main window refuses its close box";
  }
};

TEST_P(ClosingInThePrintPause, NothingFollowsTheClose) {
  const PrintCase& c = GetParam();
  start(basicSettingsFile(10));
  bool printing = false;  // the print view has been on screen
  const auto viewShown = [] {
    const QWidget* view = topLevel("frmAutoPrintGraf1");
    return view && view->isVisible();
  };
  ASSERT_TRUE(runUntilClosed([&] { request(c.request); },
                             [&] {
                               // The view stands on screen exactly for the
                               // job's pause.
                               printing = printing || viewShown();
                               return c.closeInThePause ? printing : printing && !viewShown();
                             }))
      << "the program did not end by the close; the print view was "
      << (printing ? "shown" : "never shown");

  EXPECT_EQ(printFolder().size(), c.pages) << printFolder().join(' ').toStdString();
  if (c.pages > 0) {
    EXPECT_TRUE(printFolder().first().endsWith(QStringLiteral(".pdf")));
  }
  EXPECT_TRUE(dialogs.warnings.isEmpty()) << dialogs.warnings.join('\n').toStdString();
  expectNothingAfterTheClose();
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ClosingInThePrintPause,
    ::testing::Values(PrintCase{"OnDemandClosedInThePause", PrintRequest::OnDemand, true, 0},
                      PrintCase{"OnDemandClosedAfterThePage", PrintRequest::OnDemand, false, 1},
                      PrintCase{"AutomaticClosedInThePause", PrintRequest::Automatic, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Save-Close's port pause -----------------------------------------------

struct SaveCloseCase {
  const char* name;
  bool secondSaveClose;  // a second Save-Close, with another label, inside the first one's pause
  bool closeInThePause;  // else closed once every Save-Close has ended
  const char* savedLabel;  // the panel label in the settings file at the end
  bool portOpen;           // at the end
};
void PrintTo(const SaveCloseCase& c, std::ostream* os) { *os << c.name; }

class ClosingInThePortPause : public ClosingTheProgram,
                              public ::testing::WithParamInterface<SaveCloseCase> {
protected:
  // Panel1 from the Settings menu, a new panel label, Save-Close.
  void saveClose(const QString& label) {
    program.trigger("mnuPodesavanjaPanel1");
    auto* naziv = program.child<QLineEdit>("txtNaziv");
    auto* setExit = program.child<QPushButton>("C_SetExit");
    ASSERT_TRUE(naziv && setExit);
    naziv->setText(label);
    setExit->click();
  }
};

TEST_P(ClosingInThePortPause, NothingFollowsTheClose) {
  const SaveCloseCase& c = GetParam();
  start(basicSettingsFile(10));
  ASSERT_TRUE(deviceOpen()) << "the port did not open at the start on " << run.panelDevice().toStdString();

  bool saving = false;  // in the first Save-Close, which waits only in its pause
  bool secondGiven = false;
  ASSERT_TRUE(runUntilClosed(
      [&] {
        saving = true;
        saveClose(QStringLiteral("First"));
        saving = false;
      },
      [&] {
        if (saving && c.secondSaveClose && !secondGiven) {
          secondGiven = true;
          saveClose(QStringLiteral("Second"));
        }
        return c.closeInThePause ? saving : !saving;
      }))
      << "the program did not end by the close";

  EXPECT_EQ(deviceOpen(), c.portOpen);
  EXPECT_EQ(PanelSettingsFile::read(panelIni()).Naziv, QString::fromLatin1(c.savedLabel));
  expectNothingAfterTheClose();
}

INSTANTIATE_TEST_SUITE_P(
    SaveCloses, ClosingInThePortPause,
    ::testing::Values(SaveCloseCase{"ClosedInThePause", false, true, "First", false},
                      SaveCloseCase{"ClosedInThePauseWithASecondWaiting", true, true, "First", false},
                      SaveCloseCase{"SecondRunsAndThePortOpensWithoutAClose", true, false, "Second", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
