/*
 * Checks the main frame window: its menus, caption, client area, status strip, the placing of its
 * two child windows and the ways it closes. One table of menu items drives two tests, which
 * compare the built menus with it and then trigger each item while spying on the frame's request
 * signals. The layout tests work in the client area's own pixels, and the fixture shows the frame
 * before placing a real panel and graph in it, so overlaps can be read from childAt() and grabbed
 * images. The closing tests send close events to the native window or run the real event loop.
 */
#include "platform/chartwidget.h"
#include "platform/bgr.h"
#include "ui/chartpicture.h"
#include "ui/helpwindow.h"
#include "ui/graphwindow.h"
#include "ui/mainwindow.h"
#include "ui/panelwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Request = void (MainWindow::*)();

// What one menu item is expected to look like and to ask for. Rows of the same menu have to stand
// in the order of the items on screen, because the position is counted from them.
struct MenuEntry {
  const char* menu;
  const char* name;
  const char* caption;  // empty for a separator
  bool enabled;
  Request request;      // null for separators and the items that do nothing
};

// Separators are listed too, since they take a position in the menu and count as enabled. A
// disabled item has no request: trigger() on a disabled QAction emits nothing.
const MenuEntry Entries[] = {
    {"mnuPodesavanja", "mnuPodesavanjaOcitavanje", "Basic", true, &MainWindow::basicRequested},
    {"mnuPodesavanja", "mnuPodesavanjaBar0", "", true, nullptr},
    {"mnuPodesavanja", "mnuPodesavanjaPanel1", "Panel1", true, &MainWindow::panel1Requested},
    {"mnuPodesavanja", "mnuPodesavanjaPanel2", "Panel2", false, nullptr},
    {"mnuPodesavanja", "mnuPodesavanjaPanel3", "Panel3", false, nullptr},
    {"mnuPodesavanja", "mnuPodesavanjaPanel4", "Panel4", false, nullptr},
    {"mnuPodesavanja", "mnuPodesavanjaBar2", "", true, nullptr},
    {"mnuPodesavanja", "mnuPodesavanjaPrintera", "Printer", true, &MainWindow::printerRequested},
    {"mnuPodesavanja", "mnuTimerBar0", "", true, nullptr},
    {"mnuHelp", "mnuHelpHelp1", "Help1", true, &MainWindow::help1Requested},
    {"mnuTimer", "mnuStartTimer", "Start", true, &MainWindow::startRequested},
    {"mnuTimer", "mnuStopTimer", "Stop", true, &MainWindow::stopRequested},
    {"mnuGraph", "mnuViewSaved", "View saved", true, &MainWindow::viewSavedRequested},
    {"mnuGraph", "mnuPrintGraph", "Print Graph", true, &MainWindow::printGraphRequested},
};

// The signals spied on for every item. A request used in the table above but left out here would
// go unchecked, so a new one belongs in both.
const Request AllRequests[] = {
    &MainWindow::basicRequested,   &MainWindow::panel1Requested, &MainWindow::printerRequested,
    &MainWindow::help1Requested,   &MainWindow::startRequested,  &MainWindow::stopRequested,
    &MainWindow::viewSavedRequested, &MainWindow::printGraphRequested,
};

TEST(MainWindow, MenuBarHasTheFourMenusInOrder) {
  MainWindow frame;
  QStringList names, titles;
  for (QAction* a : frame.menuBar()->actions()) {
    // An action without a menu gives an empty name, so the comparison below fails instead of the
    // test crashing.
    names.append(a->menu() ? a->menu()->objectName() : QString());
    titles.append(a->text());
  }
  EXPECT_EQ(names, (QStringList{"mnuPodesavanja", "mnuHelp", "mnuTimer", "mnuGraph"}));
  EXPECT_EQ(titles, (QStringList{"Settings", "Help", "Timer", "Graph"}));
}

TEST(MainWindow, EveryItemStandsInItsMenuWithItsCaptionAndState) {
  MainWindow frame;
  QMap<QString, QList<QAction*>> menus;
  for (QAction* a : frame.menuBar()->actions()) menus[a->menu()->objectName()] = a->menu()->actions();
  QMap<QString, int> position;
  for (const MenuEntry& e : Entries) {
    SCOPED_TRACE(e.name);
    const QList<QAction*>& items = menus[e.menu];
    // Counts per menu, starting from 0 when a menu first appears: the nine Settings rows get 0 to
    // 8, then the Help row starts at 0 again.
    const int at = position[e.menu]++;
    ASSERT_LT(at, items.size());
    const QAction* item = items[at];
    EXPECT_EQ(item->objectName(), e.name);
    EXPECT_EQ(item->isSeparator(), QString(e.caption).isEmpty());
    if (!item->isSeparator()) {
      EXPECT_EQ(item->text(), e.caption);
    }
    EXPECT_EQ(item->isEnabled(), e.enabled);
    EXPECT_TRUE(item->shortcut().isEmpty());
    EXPECT_FALSE(item->isCheckable());
  }
  // The loop above finds missing or wrong items; this finds surplus ones, as a menu must hold
  // exactly as many items as it has rows in the table.
  for (auto it = menus.cbegin(); it != menus.cend(); ++it) EXPECT_EQ(position[it.key()], it.value().size()) << it.key().toStdString();
  // QMenu by default hides a separator at the end of a menu, and mnuTimerBar0 is the last item
  // here, so collapsing has to be off for it to show.
  EXPECT_FALSE(frame.findChild<QMenu*>("mnuPodesavanja")->separatorsCollapsible());
}

TEST(MainWindow, EachItemAsksForItsOwnOperationOnly) {
  MainWindow frame;
  for (const MenuEntry& e : Entries) {
    SCOPED_TRACE(e.name);
    QAction* item = frame.findChild<QAction*>(e.name);
    ASSERT_NE(item, nullptr);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // New spies for each item, so that counts do not carry over from the item before.
    for (Request r : AllRequests) spies.push_back(std::make_unique<QSignalSpy>(&frame, r));
    item->trigger();
    // For Start only index 4 expects 1 signal and the other seven expect 0; a row with a null
    // request expects 0 from all eight.
    for (size_t i = 0; i < std::size(AllRequests); ++i)
      EXPECT_EQ(spies[i]->size(), AllRequests[i] == e.request && e.request ? 1 : 0) << "signal " << i;
  }
}

TEST(MainWindow, CaptionNamesTheProgram) {
  MainWindow frame;
  EXPECT_EQ(frame.objectName(), "frmMain");
  frame.setProgramName("Probe");
  EXPECT_EQ(frame.windowTitle(), "KelvoraS: Probe");
  EXPECT_FALSE(frame.windowIcon().isNull());
}

TEST(MainWindow, ClientAreaIsBlackWithAnEmptyStripAlongTheBottom) {
  // The pixel sizes below hold at 96 dpi, so another density stops the test here.
  ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
  MainWindow frame;
  frame.show();
  const QWidget* client = frame.centralWidget();
  EXPECT_EQ(client->size(), QSize(1301, 710));
  EXPECT_EQ(toBgr(client->palette().color(QPalette::Window)), 0x000000u);
  EXPECT_TRUE(client->autoFillBackground());

  const auto* strip = frame.findChild<QLabel*>("sbStatusBar");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->geometry(), QRect(0, 710 - 18, 1301, 18));
  EXPECT_EQ(strip->text(), QString()) << "nothing to tell yet";
  EXPECT_EQ(strip->palette().color(QPalette::Window), QGuiApplication::palette().color(QPalette::Button));
  // The strip takes the lowest 18 of the 710 rows, which leaves 692 for the area the child windows
  // are placed in.
  EXPECT_EQ(frame.clientArea()->geometry(), QRect(0, 0, 1301, 692));
}

TEST(MainWindow, IsCentredWhenFirstShownOnly) {
  MainWindow frame;
  frame.show();
  const QRect available = frame.screen()->availableGeometry();
  // QRect::center() rounds to whole pixels, so the two centres may differ by one.
  EXPECT_LE((frame.frameGeometry().center() - available.center()).manhattanLength(), 1);
  frame.hide();
  frame.move(available.topLeft() + QPoint(10, 20));
  // The position is read back after the move and compared with itself later, so a second show()
  // that centred again would be noticed.
  const QPoint moved = frame.pos();
  frame.show();
  EXPECT_EQ(frame.pos(), moved);
}

TEST(MainWindow, PlacesThePanelAndTheGraph) {
  MainWindow frame;
  frame.show();
  // Created without a parent; placeChildren() puts both under the client area, and they are
  // deleted with the frame.
  auto* panel = new QWidget;
  auto* graph = new QWidget;
  frame.placeChildren(panel, graph);
  EXPECT_EQ(panel->parentWidget(), frame.clientArea());
  EXPECT_EQ(graph->parentWidget(), frame.clientArea());
  EXPECT_EQ(panel->pos(), QPoint(3, 0));
  EXPECT_EQ(graph->pos(), QPoint(0, 137));
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(graph->isVisible());
}

// Every notice at once, with the longest names the program makes, reads
// whole; a longer text is shortened in the middle and shown whole as the tip.
TEST(MainWindow, StatusStripShowsItsTextWholeOrShortenedWithTheWholeAsTip) {
  MainWindow frame;
  frame.show();
  const auto* strip = frame.findChild<QLabel*>("sbStatusBar");
  ASSERT_NE(strip, nullptr);
  const QString all = QStringLiteral(
      "Sampling stopped   |   File could not be read: 240303.txt (no such file)   |   Graph: saved: 261212.txt; today's file "
      "returns at the next period   |   Last page: not printed at 13.12.2026 00:00 (file could not be written in "
      "KelvoraSPrint)   |   Web view on http://192.168.100.100:8080/");
  frame.setStatusText(all);
  EXPECT_EQ(strip->text(), all);
  EXPECT_EQ(strip->toolTip(), QString());
  EXPECT_LE(strip->fontMetrics().horizontalAdvance(all) + strip->indent(), strip->contentsRect().width());

  // The 300 extra letters force the shortening; the text has to keep its start, fit the strip and
  // leave the full wording in the tip.
  const QString tooLong = all + "   |   " + QString(300, QLatin1Char('x'));
  frame.setStatusText(tooLong);
  EXPECT_NE(strip->text(), tooLong);
  EXPECT_TRUE(strip->text().startsWith("Sampling stopped")) << strip->text().toStdString();
  EXPECT_LE(strip->fontMetrics().horizontalAdvance(strip->text()) + strip->indent(), strip->contentsRect().width());
  EXPECT_EQ(strip->toolTip(), tooLong);

  frame.setStatusText(QString());
  EXPECT_EQ(strip->text(), QString());
}

// The frame with the program's panel and graph windows placed in it.
class MainWindowPlaced : public ::testing::Test {
protected:
  // The frame is shown first, because a child counts as visible only when its ancestors are.
  void SetUp() override {
    frame.show();
    frame.placeChildren(panel, graph);
  }

  MainWindow frame;
  PanelWindow* panel = new PanelWindow;  // owned by the frame once placed
  GraphWindow* graph = new GraphWindow;
};

// The panel's user label reaches below the graph window's top edge: every
// pixel of it belongs to the label, not to the graph, and nothing moved.
TEST_F(MainWindowPlaced, ThePanelLiesAboveTheGraphSoItsUserLabelReadsWhole) {
  panel->setPanelLabel("Boiler room, cellar");
  const auto* naziv = panel->findChild<QLabel*>("lblNaziv");
  ASSERT_NE(naziv, nullptr);
  // The label is nested inside the panel, so its place is mapped to the client area, whose
  // coordinates childAt() and grab() take below.
  const QRect label(naziv->mapTo(frame.clientArea(), QPoint(0, 0)), naziv->size());
  // Without this overlap the childAt() checks would pass whichever window lay on top.
  ASSERT_GT(label.bottom(), graph->geometry().top()) << "the label does reach into the graph's rows";
  EXPECT_EQ(panel->pos(), QPoint(3, 0));
  EXPECT_EQ(graph->pos(), QPoint(0, 137));
  for (int y = label.top(); y <= label.bottom(); ++y)
    for (const int x : {label.left(), label.center().x(), label.right()}) {
      SCOPED_TRACE(QStringLiteral("%1,%2").arg(x).arg(y).toStdString());
      EXPECT_EQ(frame.clientArea()->childAt(x, y), naziv);
    }

  // The rendered frame shows the label's light text on its baseline row.
  const QImage image = frame.clientArea()->grab(label).toImage();
  // For vertically centred text the baseline is the top gap plus the ascent, which comes to this
  // formula: height 20, ascent 12 and descent 4 give 14, that is a gap of 2 plus 12. The row just
  // above it is sampled, where the letters stand.
  const int baseline = (label.height() + naziv->fontMetrics().ascent() - naziv->fontMetrics().descent()) / 2;
  int ink = 0;
  for (int x = 0; x < image.width(); ++x)
    if (qGray(image.pixel(x, baseline - 1)) > 0x90) ++ink;
  EXPECT_GT(ink, 10) << "the label's text is drawn at its baseline";
}

// The panel covers the graph window's top rows: the chart's value labels
// stand whole below the panel, the plot half a label lower.
TEST_F(MainWindowPlaced, TheChartsValueLabelsStandBelowThePanel) {
  ChartWidget& chart = graph->chtGraf1();
  // Brings the plot's place and the axis ticks up to date before they are measured and compared
  // with the image.
  chart.replot();
  const QImage image = frame.clientArea()->grab().toImage();
  const QRect chartPlace(chart.mapTo(frame.clientArea(), QPoint(0, 0)), chart.size());
  // QRect::bottom() is the last row the panel covers, so the visible part starts one row further
  // down.
  const int panelBottom = panel->geometry().bottom();
  ASSERT_GT(panelBottom, graph->geometry().top()) << "the panel does cover the graph's top rows";
  ChartPicture::expectValueLabelsShowWhole(
      chart, image, chartPlace.topLeft(),
      QRect(QPoint(0, panelBottom + 1), graph->geometry().bottomRight()) & chartPlace, Qt::black);
}

// While disabled (a window holds it so) the frame's close box neither closes
// it nor ends the program; it asks for that window instead. Enabled, the
// same close goes through.
TEST(MainWindow, CloseBoxOfADisabledFrameIsRefused) {
  MainWindow frame;
  frame.setAttribute(Qt::WA_QuitOnClose, false);  // this test must not end the test program
  frame.show();
  ASSERT_NE(frame.windowHandle(), nullptr);
  QSignalSpy refused(&frame, &MainWindow::closeRefused);

  frame.setEnabled(false);
  QCloseEvent closeBox;
  // Sent to the native window, not through frame.close(), so the event takes the way a click on
  // the close box does.
  QCoreApplication::sendEvent(frame.windowHandle(), &closeBox);
  EXPECT_FALSE(closeBox.isAccepted());
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(refused.size(), 1);

  frame.setEnabled(true);
  // A new event, because the first one still carries its refused state.
  QCloseEvent again;
  QCoreApplication::sendEvent(frame.windowHandle(), &again);
  EXPECT_TRUE(again.isAccepted());
  EXPECT_FALSE(frame.isVisible());
  // Still 1 from the refused attempt: a close that goes through must not emit closeRefused.
  EXPECT_EQ(refused.size(), 1);
}

TEST(MainWindow, ClosingTheFrameEndsTheProgramWhileOtherWindowsAreOpen) {
  MainWindow frame;
  frame.show();
  // Becomes null if the window is deleted elsewhere, so the delete at the end is harmless then.
  QPointer<HelpWindow> help;
  HelpWindow::open(help);
  ASSERT_TRUE(help);
  EXPECT_TRUE(frame.testAttribute(Qt::WA_QuitOnClose));

  // Qt emits this when the last visible window with WA_QuitOnClose closes, so one signal while the
  // help window is open shows that it does not keep the program running.
  QSignalSpy last(qApp, &QGuiApplication::lastWindowClosed);
  // The close has to happen inside exec(), since a quit before the loop runs has no effect; the
  // zero timer fires once it does.
  QTimer::singleShot(0, &frame, [&frame] { EXPECT_TRUE(frame.close()); });
  // A guard so that a frame that fails to end the program fails the test instead of hanging it.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
  guard.start(10000);
  // 0 comes from the normal quit, 1 from the guard after 10 seconds.
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(last.size(), 1);
  EXPECT_FALSE(frame.isVisible());
  delete help;
}

}  // namespace
