#include "ui/graphwindow.h"

#include "graph/chartlook.h"
#include "graph/graphview.h"
#include "platform/chartwidget.h"
#include "testsupport/fakes.h"
#include "ui/bgr.h"
#include "ui/twips.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// n record lines with time texts one minute apart from minute `first`.
QByteArray lines(int n, int first = 0) {
  QByteArray bytes;
  for (int i = first; i < first + n; ++i) {
    bytes += QStringLiteral("\"%1:%2\",%3,1.5,0,-2\r\n")
                 .arg(i / 60 % 24, 2, 10, QChar('0'))
                 .arg(i % 60, 2, 10, QChar('0'))
                 .arg(i)
                 .toLatin1();
  }
  return bytes;
}

QString time(int minute) {
  return QStringLiteral("%1:%2").arg(minute / 60 % 24, 2, 10, QChar('0')).arg(minute % 60, 2, 10, QChar('0'));
}

class GraphWindowTest : public ::testing::Test {
protected:
  GraphWindowTest() {
    m_window.setView(m_view);
    m_window.show();
  }

  QString writeLog(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  template <typename T>
  T* child(const char* name) {
    T* found = m_window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  std::vector<QString> chartLabels() const {
    std::vector<QString> out;
    const GrafData& shown = m_window.chtGraf1().shownData();
    for (int r = 0; r < shown.rowCount(); ++r) out.push_back(shown.label(r));
    return out;
  }

  QTemporaryDir m_dir;
  GrafData m_grafData;  // the shared GrafData
  FakeDialogs m_dialogs;
  ChartWidget m_printChart{ChartLook::print()};
  GraphWindow m_window;
  GraphView m_view{m_grafData, m_window.chtGraf1(), m_printChart, m_dialogs};
};

TEST_F(GraphWindowTest, Layout) {
  EXPECT_EQ(m_window.objectName(), QStringLiteral("Graf1"));
  EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Graf1"));
  EXPECT_EQ(m_window.size(), QSize(twips(19395), twips(7800)));
  EXPECT_EQ(toBgr(m_window.palette().color(QPalette::Window)), 0x000000u);

  const struct {
    const char* name;
    QRect place;
  } places[] = {{"chtGraf1", twipsRect(0, 0, 19305, 8205)},
                {"txtLegendaGraf", twipsRect(600, 7440, 10920, 255)},
                {"HScroll1", twipsRect(15330, 7350, 1185, 180)},
                {"VScroll1", twipsRect(16695, 6825, 195, 750)}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.name);
    QWidget* w = child<QWidget>(p.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), p.place);
    EXPECT_TRUE(w->isVisible());
  }
  // The legend and the scroll bars lie over the chart.
  EXPECT_GT(m_window.children().indexOf(child<QWidget>("txtLegendaGraf")),
            m_window.children().indexOf(child<QWidget>("chtGraf1")));

  auto* legend = child<QPlainTextEdit>("txtLegendaGraf");
  EXPECT_EQ(toBgr(legend->palette().color(QPalette::Text)), 0xC0FFFFu);
  EXPECT_EQ(toBgr(legend->palette().color(QPalette::Base)), 0x000000u);
  EXPECT_TRUE(legend->font().bold());
  EXPECT_EQ(legend->frameShape(), QFrame::NoFrame);
  m_window.setLegendText("Legend: V01=RED\nsecond line");
  EXPECT_EQ(legend->toPlainText(), QStringLiteral("Legend: V01=RED\nsecond line"));

  const struct {
    const char* name;
    int minimum, maximum, page, single, value;
  } bars[] = {{"HScroll1", 0, 120, 10, 1, 1}, {"VScroll1", 1, 30, 5, 1, 3}};
  for (const auto& b : bars) {
    SCOPED_TRACE(b.name);
    auto* bar = child<QScrollBar>(b.name);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), b.minimum);
    EXPECT_EQ(bar->maximum(), b.maximum);
    EXPECT_EQ(bar->pageStep(), b.page);
    EXPECT_EQ(bar->singleStep(), b.single);
    EXPECT_EQ(bar->value(), b.value);
  }

  for (const char* name : {"C_GrafUpisTrenutni", "C_GrafUpias", "C_PrintGraf"}) {
    SCOPED_TRACE(name);
    auto* button = child<QPushButton>(name);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
  }
  EXPECT_EQ(child<QPushButton>("C_PrintGraf")->text(), QStringLiteral("Print"));
  EXPECT_FALSE(child<QWidget>("FrameGraf")->isVisible());
  EXPECT_EQ(child<QLabel>("LabelGrafSet2")->text(), QStringLiteral("4"));
  EXPECT_EQ(child<QLabel>("Label1")->text(), QString());
  EXPECT_EQ(child<QLabel>("LabelGrafSet3")->text(), QString());
}

TEST_F(GraphWindowTest, PrintButtonRequestsThePrintJob) {
  int requests = 0;
  QObject::connect(&m_window, &GraphWindow::printRequested, [&] { ++requests; });
  child<QPushButton>("C_PrintGraf")->click();
  EXPECT_EQ(requests, 1);
}

// A live refresh fills the screen chart and the print chart; the hidden
// labels show the path.
TEST_F(GraphWindowTest, RefreshReachesBothCharts) {
  const QString path = writeLog("240305.txt", lines(11));
  m_view.setLabelGrafSet3(path);
  child<QPushButton>("C_GrafUpisTrenutni")->click();
  EXPECT_EQ(m_window.chtGraf1().rowCount(), 11);
  EXPECT_EQ(m_printChart.rowCount(), 11);
  EXPECT_EQ(m_window.chtGraf1().graph(0)->data()->size(), 11);
  EXPECT_EQ(m_printChart.graph(3)->data()->size(), 11);
  EXPECT_EQ(child<QLabel>("LabelGrafSet3")->text(), path);
}

// Moving HScroll1 narrows the screen chart to VScroll1 rows from that row;
// the print chart keeps the whole file.
TEST_F(GraphWindowTest, ScrollingShowsTheWindowRows) {
  m_view.setLabelGrafSet3(writeLog("240305.txt", lines(21)));
  m_view.C_GrafUpisTrenutni();
  auto* hScroll = child<QScrollBar>("HScroll1");
  auto* vScroll = child<QScrollBar>("VScroll1");

  hScroll->setValue(4);
  EXPECT_EQ(hScroll->maximum(), 21 - 3);
  EXPECT_EQ(chartLabels(), (std::vector<QString>{time(5), time(6), time(7)}));

  vScroll->setValue(5);
  EXPECT_EQ(chartLabels().size(), 3u);  // the window size counts at the next scroll
  hScroll->setValue(15);
  EXPECT_EQ(hScroll->maximum(), 21 - 5);
  EXPECT_EQ(chartLabels(), (std::vector<QString>{time(16), time(17), time(18), time(19), time(20)}));

  hScroll->setValue(16);  // the highest position changes nothing
  EXPECT_EQ(chartLabels().front(), time(16));
  EXPECT_EQ(m_printChart.rowCount(), 21);
}

// A short file after a long one: the maximum comes down and the value with it,
// without a second Change.
TEST_F(GraphWindowTest, ScrollRangeFollowsTheFile) {
  m_view.setLabelGrafSet3(writeLog("long.txt", lines(50)));
  m_view.C_GrafUpisTrenutni();
  auto* hScroll = child<QScrollBar>("HScroll1");
  hScroll->setValue(40);
  ASSERT_EQ(chartLabels().front(), time(41));

  m_view.setLabelGrafSet3(writeLog("short.txt", lines(6)));
  m_view.C_GrafUpisTrenutni();
  EXPECT_EQ(m_window.chtGraf1().rowCount(), 6);
  hScroll->setValue(39);
  EXPECT_EQ(hScroll->maximum(), 3);
  EXPECT_EQ(hScroll->value(), 3);
  EXPECT_EQ(m_view.hScrollValue(), 3);
  EXPECT_EQ(m_window.chtGraf1().rowCount(), 6);  // position 3 of 6 rows shows nothing new
}

// A saved file stays on screen until the next log line's live refresh
// brings back the day.
TEST_F(GraphWindowTest, SavedFileIsReplacedByTheNextLiveRefresh) {
  const QString day = writeLog("240305.txt", lines(2));
  m_view.setLabel1(m_dir.path() + QDir::separator());
  m_view.setLabelGrafSet3(day);
  m_view.C_GrafUpisTrenutni();
  EXPECT_EQ(child<QLabel>("Label1")->text(), m_dir.path() + QDir::separator());
  ASSERT_EQ(m_window.chtGraf1().rowCount(), 2);

  const QString saved = writeLog("240301.txt", lines(30));
  m_dialogs.fileToOpen = saved;
  child<QPushButton>("C_GrafUpias")->click();
  EXPECT_EQ(child<QLabel>("LabelGrafSet3")->text(), saved);
  EXPECT_EQ(m_window.chtGraf1().rowCount(), 30);
  EXPECT_EQ(m_printChart.rowCount(), 30);

  writeLog("240305.txt", lines(2) + lines(1, 9));
  m_view.setLabelGrafSet3(day);
  m_view.C_GrafUpisTrenutni();
  EXPECT_EQ(child<QLabel>("LabelGrafSet3")->text(), day);
  EXPECT_EQ(m_window.chtGraf1().rowCount(), 3);
  EXPECT_EQ(m_printChart.rowCount(), 3);
  EXPECT_EQ(m_window.chtGraf1().shownData().value(1, 1), 9.0f);
}

}  // namespace
