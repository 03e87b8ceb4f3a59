// The program on the screens found beside such panels, each handed to it as
// the screen's available area: on 1024x768 and 1280x720 the frame lies wholly
// on the screen with every part the operator needs in sight and uncovered,
// without a window manager to move it; on 1400x900 and larger the windows
// keep their design size and the frame stands centred. The settings, help
// and print windows open on the same area.
#include "graph/graphview.h"
#include "platform/chartwidget.h"
#include "testsupport/daylines.h"
#include "testsupport/fakes.h"
#include "testsupport/files.h"
#include "ui/printview.h"
#include "testsupport/runningapp.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace {

struct Screen {
  const char* name;
  QRect area;
  bool designSize;  // the frame fits as designed
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

QRect globalRect(const QWidget* w, const QRect& local) {
  return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

bool isOrHolds(const QWidget* outer, const QWidget* inner) {
  return outer == inner || (inner && outer->isAncestorOf(inner));
}

class AppScreenTest : public RunningApp, public ::testing::WithParamInterface<Screen> {
protected:
  void SetUp() override {
    start(&m_dialogs, GetParam().area);
    showADay();
  }

  // An hour of readings in the chart, the newest at its right end.
  void showADay() {
    const QString day = path("240305.txt");
    ASSERT_TRUE(writeFile(day, logLines(61, 9 * 60, [](int minute) {
      return LineValues{minute - 8.0 * 60, 21.5, 4, -2};  // 60 at 09:00, 120 at 10:00
    })));
    GraphView& view = app().graphView();
    view.setLabelGrafSet3(day);
    view.C_GrafUpisTrenutni();
    QCoreApplication::processEvents();  // the chart replots on the event loop's next pass
  }

  template <typename T>
  T* part(const char* name) {
    T* found = frame().findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // The part lies wholly on the screen and nothing covers its middle.
  void expectInSight(const QWidget* w, const QString& what) {
    SCOPED_TRACE(what.toStdString());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    const QRect onScreen = globalRect(w, w->rect());
    EXPECT_TRUE(GetParam().area.contains(onScreen)) << "at " << onScreen.x() << "," << onScreen.y() << " "
                                                    << onScreen.width() << "x" << onScreen.height();
    EXPECT_TRUE(isOrHolds(w, QApplication::widgetAt(onScreen.center()))) << "covered";
  }

  FakeDialogs m_dialogs;
};

TEST_P(AppScreenTest, TheFrameAndEveryPartOfItLieOnTheScreen) {
  const QRect area = GetParam().area;
  EXPECT_TRUE(area.contains(frame().frameGeometry()));

  QMenuBar* bar = frame().menuBar();
  for (QAction* menu : bar->actions()) {
    SCOPED_TRACE(menu->text().toStdString());
    const QRect title = globalRect(bar, bar->actionGeometry(menu));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_TRUE(area.contains(title));
    EXPECT_EQ(QApplication::widgetAt(title.center()), bar);
  }
  for (int k = 1; k <= 4; ++k) expectInSight(part<QLabel>(qPrintable(QStringLiteral("lblTemp%1").arg(k))), "readout " + QString::number(k));
  expectInSight(part<QLabel>("lblPoruka"), "status line");
  expectInSight(part<QLabel>("lblZaTimer"), "sampling count");
  expectInSight(part<QWidget>("frmOutputs"), "outputs");
  for (int k = 1; k <= 8; ++k)
    expectInSight(part<QWidget>(qPrintable(QStringLiteral("cmdOut%1").arg(k))), "output " + QString::number(k));
  expectInSight(part<QWidget>("txtLegendaGraf"), "legend");
  expectInSight(part<QScrollBar>("HScroll1"), "HScroll1");
  expectInSight(part<QScrollBar>("VScroll1"), "VScroll1");
  expectInSight(part<QLabel>("sbStatusBar"), "status strip");

  // The chart's plot, and in it the newest reading, at the right end.
  auto* chart = part<ChartWidget>("chtGraf1");
  ASSERT_NE(chart, nullptr);
  const QRect plot = globalRect(chart, chart->axisRect()->rect());
  EXPECT_TRUE(area.contains(plot));
  EXPECT_TRUE(isOrHolds(chart, QApplication::widgetAt(plot.center())));
  const QCPGraph& boiler = *chart->graph(0);
  auto newestAt = boiler.data()->constEnd();
  while (newestAt != boiler.data()->constBegin() && !std::isfinite((newestAt - 1)->value)) --newestAt;
  ASSERT_NE(newestAt, boiler.data()->constBegin());
  const QCPGraphData& newest = *(newestAt - 1);
  EXPECT_EQ(newest.value, 120.0) << "the reading of 10:00";
  const QPoint last = chart->mapToGlobal(QPoint(int(boiler.keyAxis()->coordToPixel(newest.key)),
                                                int(boiler.valueAxis()->coordToPixel(newest.value))));
  EXPECT_TRUE(plot.adjusted(0, 0, 1, 1).contains(last)) << last.x() << "," << last.y() << " in " << plot.x() << ","
                                                       << plot.y() << " " << plot.width() << "x" << plot.height();
  EXPECT_TRUE(area.contains(last));
}

TEST_P(AppScreenTest, FromTheDesignSizeUpNothingMoves) {
  const QWidget* client = frame().centralWidget();
  if (!GetParam().designSize) {
    EXPECT_LT(client->width(), 1301) << "the frame's content is drawn smaller";
    return;
  }
  EXPECT_EQ(client->size(), QSize(1301, 710));
  EXPECT_EQ(part<QWidget>("Graf1")->geometry(), QRect(0, 137, 1293, 520));
  EXPECT_LE((frame().frameGeometry().center() - GetParam().area.center()).manhattanLength(), 1);
}

TEST_P(AppScreenTest, SettingsHelpAndPrintWindowsOpenOnTheScreen) {
  const QRect area = GetParam().area;
  trigger("mnuPodesavanjaOcitavanje");
  QWidget* settings = topLevel("frmSettings");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(area.contains(settings->frameGeometry()));
  settings->close();

  // Help and the print view ask to be maximised; where nothing maximises
  // them they stand on the screen at their own size.
  trigger("mnuHelpHelp1");
  QWidget* help = topLevel("frmHelp");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(area.contains(help->normalGeometry()));
  auto* printView = qobject_cast<PrintView*>(topLevel("frmAutoPrintGraf1"));
  ASSERT_NE(printView, nullptr);
  printView->showView();
  EXPECT_TRUE(area.contains(printView->normalGeometry()));
  printView->hide();
}

// Qt's own boxes and dialogs, asked for from the frame's menus, open on the
// screen too.
class AppScreenDialogTest : public RunningApp, public ::testing::WithParamInterface<Screen> {
protected:
  void SetUp() override { start(nullptr, GetParam().area); }

  // The modal window that the menu item opens, as it stands when shown.
  QRect modalOpenedBy(const char* item) {
    QRect shown;
    QTimer::singleShot(0, qApp, [&shown] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      shown = modal->frameGeometry();
      modal->close();
    });
    trigger(item);
    return shown;
  }
};

TEST_P(AppScreenDialogTest, BoxesAndDialogsOpenOnTheScreen) {
  const QRect area = GetParam().area;
  for (const char* item : {"mnuPrintGraph", "mnuPodesavanjaPrintera"}) {
    SCOPED_TRACE(item);
    const QRect shown = modalOpenedBy(item);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                      << shown.height();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AppScreenDialogTest,
    ::testing::Values(Screen{"xga1024x768", QRect(0, 0, 1024, 768), false},
                      Screen{"underATaskBar1024x728", QRect(0, 40, 1024, 728), false}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Screens, AppScreenTest,
    ::testing::Values(Screen{"xga1024x768", QRect(0, 0, 1024, 768), false},
                      Screen{"hd1280x720", QRect(0, 0, 1280, 720), false},
                      Screen{"wxga1400x900", QRect(0, 0, 1400, 900), true},
                      Screen{"underATaskBar1024x728", QRect(0, 40, 1024, 728), false}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
