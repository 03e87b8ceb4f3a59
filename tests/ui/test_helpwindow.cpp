/*
 * Checks the help guide twice, first as a string and then as the window that displays it. The text
 * tests split helpText() at its CR LF pairs, into sections at empty lines and into single lines,
 * and compare the pieces with quoted texts. The window tests open HelpWindow through a QPointer
 * owned by the fixture, so that one pointer shows whether a window exists, is reused or has been
 * destroyed.
 */
#include "testsupport/waituntil.h"
#include "ui/helptext.h"
#include "ui/helpwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each section of the guide with the texts it must hold, in their order.
struct Section {
  // Serves only to label failures through SCOPED_TRACE; the guide is not searched for it.
  const char* name;
  // From the second section on, the first entry must also be the very start of the block.
  QStringList quoted;
};

// Rows are matched to blocks by position, so a section added to the guide needs its row at the
// same index. The numbers in the headings cannot serve as keys: 4 and 5 each occur twice.
const Section Sections[] = {
    {"installation", {"COM", "Panel1"}},
    {"panel link",
     {" After installing and starting the program, set the communication parameters for Panel1:",
      "1. Setup/Panel1:", "- Baud: 9600", "EXIT"}},
    {"basic settings",
     {"2. Setup/Basic:", "hh:mm", "03:50", "15:30", "23:50",
      " IF NOTHING IS WRITE IN THIS FIELD (BLANK) - THE PROGRAM DOES NOT PERFORM AUTO-PRINTING!"}},
    {"reading time",
     {"3. Set the reading time (Pc-Panel communication period):", "300 seconds",
      " - This time cannot be less than 10 seconds. nor longer than 7200 sec.",
      " - IF THIS TIME IS SET TO ZERO THEN THE READING-COMMUNICATION WITH THE PANEL STOPS!", "SAVE-EXIT"}},
    {"printer", {"4. Setup/Printer:", "blue", "\"Properties\"", " set TO PRINT ON LENDSCAPE FORMAT A4!"}},
    {"autostart", {"5. Automatic start of the program when the PC is turned on:", "start/All Programs/Startup"}},
    {"communication check", {"4. If the communication is correctly set"}},
    {"font", {"5. If the LCD font does not appear in the panel windows"}},
    {"recorded files", {"6. Overview of recorded files", "green button"}},
    {"manual printing", {"7. Immediate manual printing", "green button"}},
    {"probes",
     {"8. On the panel we can choose 1-4 thermo-probes to be used.", "NOT USED THERMO-PROBE",
      " IT SHOWS ON THE DIAGRAM AS ZERO!"}},
};

TEST(HelpText, SectionsHoldTheirTextsInOrderOneEmptyLineApart) {
  const QString text = helpText();
  // Every line ends in CR LF: no bare CR or LF anywhere.
  EXPECT_FALSE(QString(text).remove("\r\n").contains(QRegularExpression("[\\r\\n]")));
  // Three pairs in a row would be two empty lines, and the split below would then give a block
  // that starts with a stray CR LF.
  EXPECT_FALSE(text.contains("\r\n\r\n\r\n"));
  EXPECT_FALSE(text.startsWith("\r\n"));

  const QStringList blocks = text.split("\r\n\r\n");
  // Must stop the test on a mismatch, since the loops below index Sections by block number.
  ASSERT_EQ(blocks.size(), qsizetype(std::size(Sections)));
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    const Section& s = Sections[i];
    SCOPED_TRACE(s.name);
    qsizetype from = 0;
    for (const QString& quoted : s.quoted) {
      const qsizetype at = blocks[i].indexOf(quoted, from);
      EXPECT_GE(at, 0) << "missing or out of order: " << quoted.toStdString();
      // The next search starts behind this match, which is what enforces the order: "COM" found at
      // 10 makes "Panel1" count only from 13 on. A missing text leaves the position alone, so the
      // later ones are still checked.
      if (at >= 0) from = at + quoted.size();
    }
  }
  // Headings of the numbered sections open them.
  for (qsizetype i = 1; i < blocks.size(); ++i) EXPECT_TRUE(blocks[i].startsWith(Sections[i].quoted[0])) << i;
  // The first section is untitled: it opens with a step, not a heading.
  EXPECT_TRUE(blocks[0].startsWith(" - ") || blocks[0].startsWith("- "));

  // The closing line follows the last section directly and ends the text.
  const QString closing = "More info at: " + helpWebAddress() + "\r\n";
  // An empty line before the closing line would also make it a block of its own and break the
  // block count above.
  EXPECT_TRUE(text.endsWith(" IT SHOWS ON THE DIAGRAM AS ZERO!\r\n" + closing));
  EXPECT_EQ(text.count("More info at: "), 1);
  EXPECT_TRUE(helpWebAddress().startsWith("https://"));
}

TEST(HelpText, WholeQuotedLinesStandOnTheirOwn) {
  const QStringList lines = helpText().split("\r\n");
  for (const char* line :
       {" After installing and starting the program, set the communication parameters for Panel1:",
        "1. Setup/Panel1:", "- Baud: 9600", "2. Setup/Basic:",
        " IF NOTHING IS WRITE IN THIS FIELD (BLANK) - THE PROGRAM DOES NOT PERFORM AUTO-PRINTING!",
        "3. Set the reading time (Pc-Panel communication period):",
        " - This time cannot be less than 10 seconds. nor longer than 7200 sec.",
        " - IF THIS TIME IS SET TO ZERO THEN THE READING-COMMUNICATION WITH THE PANEL STOPS!", "4. Setup/Printer:",
        " set TO PRINT ON LENDSCAPE FORMAT A4!", "5. Automatic start of the program when the PC is turned on:",
        "6. Overview of recorded files", "7. Immediate manual printing",
        "8. On the panel we can choose 1-4 thermo-probes to be used.", "NOT USED THERMO-PROBE",
        " IT SHOWS ON THE DIAGRAM AS ZERO!"}) {
    SCOPED_TRACE(line);
    // The list compares whole elements, so a line that lost its leading space or gained a word
    // counts 0, and a repeated one counts 2.
    EXPECT_EQ(lines.count(line), 1);
  }
}

class HelpWindowTest : public ::testing::Test {
protected:
  // Removes a window the test left open, which would otherwise be counted by helpWindows() in the
  // next test. After a close the slot is null and the delete does nothing.
  ~HelpWindowTest() override { delete slot; }
  // Hidden windows are counted too, so a window that was merely hidden on closing would show up
  // here.
  static int helpWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<HelpWindow*>(w)) ++n;
    return n;
  }
  // Becomes null by itself when the window is destroyed, whoever deletes it.
  QPointer<HelpWindow> slot;
};

TEST_F(HelpWindowTest, ShowsTheGuideMaximisedWithItsElementsAtTheirPlaces) {
  // The pixel rectangles below are expected at 96 dots per inch, so at another density the test
  // ends here.
  ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
  HelpWindow* help = HelpWindow::open(slot);
  EXPECT_EQ(help->objectName(), "frmHelp");
  EXPECT_EQ(help->windowTitle(), "Help:");
  EXPECT_TRUE(help->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(help->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(help->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // An open help window must not keep the application running once its other windows are closed.
  EXPECT_FALSE(help->testAttribute(Qt::WA_QuitOnClose));

  auto* text = help->findChild<QPlainTextEdit*>("Text1");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->geometry(), QRect(8, 8, 865, 577));
  EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(text->toPlainText(), QString(helpText()).replace("\r\n", "\n"));
  // The text ends in CR LF, so the document has one empty block after the last line: two line ends
  // give three blocks.
  EXPECT_EQ(text->document()->blockCount(), helpText().count("\r\n") + 1);

  auto* close = help->findChild<QPushButton*>("Command1");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), "Close");
  EXPECT_EQ(close->geometry(), QRect(720, 600, 145, 33));
}

TEST_F(HelpWindowTest, OpeningTwiceGivesOneWindow) {
  HelpWindow* first = HelpWindow::open(slot);
  HelpWindow* second = HelpWindow::open(slot);
  EXPECT_EQ(first, second);
  EXPECT_EQ(helpWindows(), 1);
  EXPECT_TRUE(second->isVisible());
}

TEST_F(HelpWindowTest, CloseDestroysTheWindowAndTypedTextIsGoneAfterReopening) {
  struct Case {
    const char* name;
    std::function<void(HelpWindow*)> close;
  };
  const Case cases[] = {
      {"Close button", [](HelpWindow* w) { QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton); }},
      {"close box", [](HelpWindow* w) { w->close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelpWindow* help = HelpWindow::open(slot);
    auto* text = help->findChild<QPlainTextEdit*>("Text1");
    // Typing goes in at the cursor, and the check below looks for the typed words at the very
    // start.
    text->moveCursor(QTextCursor::Start);
    QTest::keyClicks(text, "typed by the operator ");
    // Without proof that the typing arrived, finding the original text after reopening would show
    // nothing.
    ASSERT_TRUE(text->toPlainText().startsWith("typed by the operator "));

    c.close(help);
    // The slot and the window count are read only after pending deletions have run; help must not
    // be used from here on.
    flushDeletes();
    EXPECT_FALSE(slot);
    EXPECT_EQ(helpWindows(), 0);

    HelpWindow* again = HelpWindow::open(slot);
    EXPECT_EQ(again->findChild<QPlainTextEdit*>("Text1")->toPlainText(), QString(helpText()).replace("\r\n", "\n"));
    // Empties the slot so that the next way of closing starts with a new window.
    delete slot;
  }
}

}  // namespace
