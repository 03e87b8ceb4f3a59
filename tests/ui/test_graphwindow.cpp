#include "ui/graphwindow.h"

#include "graph/chartlook.h"
#include "graph/graphview.h"
#include "platform/chartwidget.h"
#include "platform/timeticker.h"
#include "testsupport/daylines.h"
#include "testsupport/fakes.h"
#include "platform/bgr.h"
#include "ui/chartpicture.h"
#include "ui/twips.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString time(int minute) { return QString::fromLatin1(minuteText(minute)); }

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
  FakeDialogs m_dialogs;
  ChartWidget m_printChart{ChartLook::print()};
  GraphWindow m_window;
  GraphView m_view{m_window.chtGraf1(), m_printChart, m_dialogs};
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
  const QString path = writeLog("240305.txt", logLines(10, 1));
  m_view.setLabelGrafSet3(path);
  child<QPushButton>("C_GrafUpisTrenutni")->click();
  EXPECT_EQ(m_window.chtGraf1().rowCount(), 11);
  EXPECT_EQ(m_printChart.rowCount(), 11);
  // A point per row with a time: the empty last row has none.
  EXPECT_EQ(m_window.chtGraf1().graph(0)->data()->size(), 10);
  EXPECT_EQ(m_printChart.graph(3)->data()->size(), 10);
  EXPECT_EQ(child<QLabel>("LabelGrafSet3")->text(), path);
}

// Moving HScroll1 narrows the screen chart to VScroll1 rows from that row;
// the print chart keeps the whole file.
TEST_F(GraphWindowTest, ScrollingShowsTheWindowRows) {
  m_view.setLabelGrafSet3(writeLog("240305.txt", logLines(20, 1)));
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
  m_view.setLabelGrafSet3(writeLog("long.txt", logLines(49, 1)));
  m_view.C_GrafUpisTrenutni();
  auto* hScroll = child<QScrollBar>("HScroll1");
  hScroll->setValue(40);
  ASSERT_EQ(chartLabels().front(), time(41));

  m_view.setLabelGrafSet3(writeLog("short.txt", logLines(5, 1)));
  m_view.C_GrafUpisTrenutni();
  EXPECT_EQ(m_window.chtGraf1().rowCount(), 6);
  hScroll->setValue(39);
  EXPECT_EQ(hScroll->maximum(), 3);
  EXPECT_EQ(hScroll->value(), 3);
  EXPECT_EQ(m_view.hScrollValue(), 3);
  EXPECT_EQ(m_window.chtGraf1().rowCount(), 6);  // position 3 of 6 rows shows nothing new
}

// The bar itself never locks at 0-0: after a move before any load, and after
// a file no longer than the window, the next load gives it its range and it
// scrolls.
TEST_F(GraphWindowTest, ScrollBarOpensAgainAfterEveryLoad) {
  auto* hScroll = child<QScrollBar>("HScroll1");
  hScroll->setValue(5);  // before any load
  ASSERT_EQ(hScroll->maximum(), 0);

  m_view.setLabelGrafSet3(writeLog("short.txt", logLines(2, 1)));
  m_view.C_GrafUpisTrenutni();
  EXPECT_EQ(hScroll->maximum(), 0) << "three rows fill the window of three";

  m_view.setLabelGrafSet3(writeLog("long.txt", logLines(29, 1)));
  m_view.C_GrafUpisTrenutni();
  EXPECT_EQ(hScroll->maximum(), 30 - 3);
  hScroll->setValue(10);
  EXPECT_EQ(hScroll->value(), 10);
  EXPECT_EQ(chartLabels(), (std::vector<QString>{time(11), time(12), time(13)}));
}

// A saved file stays on screen until the next log line's live refresh
// brings back the day.
TEST_F(GraphWindowTest, SavedFileIsReplacedByTheNextLiveRefresh) {
  const QString day = writeLog("240305.txt", logLines(1, 1));
  m_view.setLabel1(m_dir.path() + QDir::separator());
  m_view.setLabelGrafSet3(day);
  m_view.C_GrafUpisTrenutni();
  EXPECT_EQ(child<QLabel>("Label1")->text(), m_dir.path() + QDir::separator());
  ASSERT_EQ(m_window.chtGraf1().rowCount(), 2);

  const QString saved = writeLog("240301.txt", logLines(29, 1));
  m_dialogs.fileToOpen = saved;
  child<QPushButton>("C_GrafUpias")->click();
  EXPECT_EQ(child<QLabel>("LabelGrafSet3")->text(), saved);
  EXPECT_EQ(m_window.chtGraf1().rowCount(), 30);
  EXPECT_EQ(m_printChart.rowCount(), 30);

  writeLog("240305.txt", logLines(1, 1) + logLines(1, 9));
  m_view.setLabelGrafSet3(day);
  m_view.C_GrafUpisTrenutni();
  EXPECT_EQ(child<QLabel>("LabelGrafSet3")->text(), day);
  EXPECT_EQ(m_window.chtGraf1().rowCount(), 3);
  EXPECT_EQ(m_printChart.rowCount(), 3);
  EXPECT_EQ(m_window.chtGraf1().shownData().value(1, 1), 9.0f);
}

// The legend box only shows the legend: typing and clicks change nothing,
// and it shows no caret even when it is given the focus.
TEST_F(GraphWindowTest, LegendBoxTakesNoInputAndShowsNoCaret) {
  auto* legend = child<QPlainTextEdit>("txtLegendaGraf");
  ASSERT_NE(legend, nullptr);
  m_window.setLegendText(QStringLiteral("Legenda"));
  QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClicks(legend, QStringLiteral("xyz"));
  QTest::keyClick(legend, Qt::Key_Backspace);
  QTest::keyClick(legend, Qt::Key_Delete);
  EXPECT_EQ(legend->toPlainText(), QStringLiteral("Legenda"));
  EXPECT_FALSE(legend->hasFocus());

  m_window.setLegendText(QString());
  m_window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
  legend->setFocus();
  ASSERT_TRUE(legend->hasFocus());
  const QImage image = legend->grab().toImage();
  const auto ink = ChartPicture::otherThan(image, image.rect(), Qt::black);
  EXPECT_FALSE(ink.has_value()) << "a caret at " << ink->x() << "," << ink->y();
}

// On the black window the scroll bars are light, their arrows dark on light,
// and the handle is shorter than the groove, with an outline darker than the
// groove beside it.
TEST_F(GraphWindowTest, ScrollBarsStandOutOnTheBlackWindow) {
  for (const char* name : {"HScroll1", "VScroll1"}) {
    SCOPED_TRACE(name);
    auto* bar = child<QScrollBar>(name);
    ASSERT_NE(bar, nullptr);
    const QImage image = bar->grab().toImage();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    auto part = [&](QStyle::SubControl control) {
      return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
    };
    auto grey = [&](QPoint at) { return qGray(image.pixel(at)); };

    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) sum += grey(QPoint(x, y));
    EXPECT_GT(sum / (image.width() * image.height()), 180) << "the bar is light on black";

    for (QStyle::SubControl arrow : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
      const QRect button = part(arrow).adjusted(1, 1, -1, -1);
      ASSERT_FALSE(button.isEmpty());
      int darkest = 255, lightest = 0;
      for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x) {
          darkest = std::min(darkest, grey(QPoint(x, y)));
          lightest = std::max(lightest, grey(QPoint(x, y)));
        }
      }
      EXPECT_LT(darkest, 110) << "the arrow is dark";
      EXPECT_GT(lightest, 200) << "on a light button";
    }

    const bool across = bar->orientation() == Qt::Horizontal;
    const QRect handle = part(QStyle::SC_ScrollBarSlider);
    const QRect groove = part(QStyle::SC_ScrollBarGroove);
    EXPECT_LT(across ? handle.width() : handle.height(), across ? groove.width() : groove.height());
    // The handle stands at the start of the bar here; its far end borders the groove.
    const QRect rest = part(QStyle::SC_ScrollBarAddPage);
    ASSERT_FALSE(rest.isEmpty());
    const QPoint middle = rest.center();
    int edge = 255;
    for (int d = -1; d <= 1; ++d) {
      edge = std::min(edge, grey(across ? QPoint(handle.right() + d, middle.y())
                                        : QPoint(middle.x(), handle.bottom() + d)));
    }
    EXPECT_LT(edge, grey(middle) - 60) << "the handle's outline shows against the groove";
  }
}

// A view of the day with a cold morning: the whole day, or a scrolled window
// of VScroll1 rows from row HScroll1 in the cold hours.
struct DayView {
  const char* name;
  int vScroll;
  int hScroll;  // -1: the whole day
};

void PrintTo(const DayView& view, std::ostream* out) { *out << view.name; }

class GraphWindowDay : public GraphWindowTest, public ::testing::WithParamInterface<DayView> {};

// What the operator sees: every time label inside the window, between the
// plot and the legend strip, every value label whole in the window with the
// plot right below the top one, nothing of the chart under the legend box or
// the scroll bars, and the coldest value of the day drawn.
TEST_P(GraphWindowDay, TimeAxisAndValuesShowAboveTheLegendStrip) {
  using namespace ChartPicture;
  const DayView& v = GetParam();
  m_view.setLabelGrafSet3(writeLog(QStringLiteral("240305.txt"), coldMorningLog()));
  m_view.C_GrafUpisTrenutni();
  ChartWidget& chart = m_window.chtGraf1();
  ASSERT_EQ(chart.rowCount(), DayRows + 1);
  int firstRow = 0;
  int rows = DayRows;
  if (v.hScroll >= 0) {
    child<QScrollBar>("VScroll1")->setValue(v.vScroll);
    child<QScrollBar>("HScroll1")->setValue(v.hScroll);
    ASSERT_EQ(chart.rowCount(), v.vScroll);
    ASSERT_EQ(chart.shownData().label(0), time(v.hScroll / 6));
    firstRow = v.hScroll;
    rows = v.vScroll;
  }
  chart.replot();
  const QImage alone = chart.grab().toImage();  // the chart without what lies over it
  const QImage seen = m_window.grab().toImage();
  ASSERT_EQ(alone.size(), chart.size());
  ASSERT_EQ(seen.size(), m_window.size());

  int overlaysTop = m_window.height();
  for (const char* name : {"txtLegendaGraf", "HScroll1", "VScroll1"}) {
    SCOPED_TRACE(name);
    const QRect place = child<QWidget>(name)->geometry().translated(-chart.pos());
    overlaysTop = std::min(overlaysTop, place.top());
    const auto drawn = otherThan(alone, place, Qt::black);
    EXPECT_FALSE(drawn.has_value()) << "chart drawn under it at " << drawn->x() << "," << drawn->y();
  }
  const QRect shown = QRect(0, 0, m_window.width(), overlaysTop + chart.y()) & chart.geometry();
  expectValueLabelsShowWhole(chart, seen, chart.pos(), shown, Qt::black);
  const QRect belowWindow(0, m_window.height() - chart.y(), chart.width(), chart.height());
  const auto hidden = otherThan(alone, belowWindow, Qt::black);
  EXPECT_FALSE(hidden.has_value()) << "chart drawn below the window at " << hidden->y();

  const QVector<double> ticks = chart.xAxis->tickVector();
  const QVector<QString> texts = chart.xAxis->tickVectorLabels();
  ASSERT_FALSE(ticks.isEmpty());
  const int plotBottom = chart.axisRect()->bottom();
  const QFontMetrics metrics(chart.xAxis->tickLabelFont());
  for (int i = 0; i < ticks.size(); ++i) {
    SCOPED_TRACE(texts[i].toStdString());
    EXPECT_EQ(texts[i], TimeTicker::timeText(ticks[i]));
    const int width = metrics.horizontalAdvance(texts[i]);
    const int left = int(chart.xAxis->coordToPixel(ticks[i])) - width / 2 + chart.x();
    EXPECT_GE(left, 0);
    EXPECT_LE(left + width, m_window.width());
    const QRect between(left, plotBottom + 3, width, overlaysTop - plotBottom - 3);
    EXPECT_TRUE(otherThan(seen, between, Qt::black).has_value()) << "label shown under the plot";
    const QRect under(left, overlaysTop, width, chart.height());
    EXPECT_FALSE(otherThan(alone, under, Qt::black).has_value()) << "label reaches the legend strip";
  }
  if (v.hScroll < 0) {
    EXPECT_GE(ticks.size(), 12);
    for (int i = 0; i < ticks.size(); ++i) {
      EXPECT_TRUE(texts[i].endsWith(QStringLiteral(":00"))) << texts[i].toStdString();
    }
  } else {
    // A short window spans a few minutes: the whole minutes in it.
    EXPECT_EQ(chart.timeTicker().lastStretch(), 1);
  }

  const int coldEnd = std::min(ColdRows - firstRow, rows) - 1;
  const double coldY = chart.yAxis->coordToPixel(Coldest);
  EXPECT_LT(coldY, plotBottom - 2) << "the coldest value lies inside the plot";
  auto green = [](const QColor& c) { return c.green() > 120 && c.red() < 80 && c.blue() < 80; };
  EXPECT_GT(drawnAlong(alone, int(chart.xAxis->coordToPixel(chart.times().placeOf(0))) + 3,
                       int(chart.xAxis->coordToPixel(chart.times().placeOf(coldEnd))) - 3, coldY, green),
            0.95)
      << "V04 at " << Coldest << " from the first row shown";
}

INSTANTIATE_TEST_SUITE_P(Views, GraphWindowDay,
                         ::testing::Values(DayView{"WholeDay", 3, -1}, DayView{"ThreeRows", 3, 100},
                                           DayView{"ThirtyRows", 30, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
