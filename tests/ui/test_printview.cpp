#include "ui/printview.h"

#include "core/grafdata.h"
#include "graph/cautodata4p.h"
#include "platform/chartwidget.h"
#include "platform/qtpageprinter.h"
#include "print/printjob.h"
#include "testsupport/daylines.h"
#include "testsupport/fakes.h"
#include "platform/bgr.h"
#include "ui/chartpicture.h"
#include "testsupport/pdftools.h"
#include "ui/twips.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr BgrColour Magenta = 0xFF00FF;

// A short day: rows at 09:00, 09:10, ... with the empty last row.
GrafData dayRows(int dataRows) {
  GrafData data(dataRows + 1, 4);
  for (int row = 0; row < dataRows; ++row) {
    data.setLabel(row, minuteText(9 * 60 + 10 * row));
    for (int col = 1; col <= 4; ++col) data.setValue(row, col, float(10 * col + row));
  }
  return data;
}

BgrColour pixel(const QImage& image, QPointF at) { return toBgr(image.pixelColor(at.toPoint())); }

TEST(PrintViewLayout, ElementsKeepTheirDesignPlacesAndLooks) {
  PrintView view;
  EXPECT_EQ(view.objectName(), QStringLiteral("frmAutoPrintGraf1"));
  EXPECT_EQ(view.windowTitle(), QStringLiteral("Zbirni:"));
  EXPECT_TRUE(view.isWindow());
  EXPECT_TRUE(view.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(toBgr(view.palette().color(QPalette::Window)), Colours::White);
  EXPECT_EQ(view.size(), QSize(twips(16005), twips(12525)));

  const struct {
    const char* name;
    QRect place;
  } elements[] = {
      {"Label1", twipsRect(0, 0, 4800, 255)},
      {"Label2", twipsRect(4800, 0, 10680, 255)},
      {"chtPrintGraf1", twipsRect(0, 240, 15435, 11295)},
      {"txtLegendaPrintGrafa", twipsRect(120, 11160, 15255, 285)},
      {"C_Print", twipsRect(1440, 960, 1275, 435)},
  };
  for (const auto& e : elements) {
    SCOPED_TRACE(e.name);
    auto* widget = view.findChild<QWidget*>(QString::fromLatin1(e.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), e.place);
  }

  for (const char* name : {"Label1", "Label2"}) {
    SCOPED_TRACE(name);
    auto* label = view.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(toBgr(label->palette().color(QPalette::Window)), Colours::LightGrey);
    EXPECT_EQ(toBgr(label->palette().color(QPalette::WindowText)), Colours::Black);
    EXPECT_TRUE(label->font().bold());
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 8.25);
    EXPECT_TRUE(label->text().isEmpty());
  }

  auto* legend = view.findChild<QLineEdit*>(QStringLiteral("txtLegendaPrintGrafa"));
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(legend->text(), QStringLiteral("TextLegenda"));
  EXPECT_FALSE(legend->hasFrame());
  EXPECT_TRUE(legend->font().bold());
  EXPECT_EQ(toBgr(legend->palette().color(QPalette::Base)), Colours::White);

  auto* button = view.findChild<QPushButton*>(QStringLiteral("C_Print"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("STAMPAJ"));
  EXPECT_TRUE(button->font().bold());
  EXPECT_EQ(toBgr(button->palette().color(QPalette::Button)), BgrColour(0x00C000));

  const ChartLook look = view.chtPrintGraf1().look();
  EXPECT_EQ(look.background, Colours::White);
  EXPECT_EQ(look.lineWidth, ChartLook::screen().lineWidth * 2);
}

TEST(PrintViewWindow, ShownMaximisedOnlyWhileAskedAndTheButtonNeverShows) {
  PrintView view;
  EXPECT_FALSE(view.isVisible());
  QSignalSpy printCommands(&view, &PrintView::printCommand);

  view.findChild<QPushButton*>(QStringLiteral("C_Print"))->click();
  EXPECT_EQ(printCommands.size(), 1);

  view.setViewEnabled(false);
  view.showView();
  EXPECT_TRUE(view.isVisible());
  EXPECT_TRUE(view.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_FALSE(view.isEnabled());
  EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("C_Print"))->isVisible());

  view.hideView();
  EXPECT_FALSE(view.isVisible());
}

// The page is the design area (1067 x 835 pixels at 96 DPI) scaled to fit
// the device and centred; the grey header strip shows where it landed.
TEST(PrintViewPage, DesignAreaIsScaledToFitAndCentred) {
  const struct {
    const char* name;
    QSize device;
    double scale;
    QPointF origin;
  } cases[] = {
      {"design size", QSize(1067, 835), 1.0, QPointF(0, 0)},
      {"twice the size", QSize(2134, 1670), 2.0, QPointF(0, 0)},
      {"wide page", QSize(3067, 835), 1.0, QPointF(1000, 0)},
      {"tall page", QSize(1067, 1835), 1.0, QPointF(0, 500)},
      {"half size", QSize(533, 417), 0.4995, QPointF(0, 0)},
  };
  PrintView view;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image(c.device, QImage::Format_RGB32);
    image.fill(fromBgr(Magenta));
    ASSERT_TRUE(view.paintPage(image));
    auto at = [&](double x, double y) { return pixel(image, c.origin + QPointF(x, y) * c.scale); };
    // Label2 ends at 15480 twips (1032 px), its strip is 17 px high; the
    // label's text stands at its left, so its right end is plain grey.
    EXPECT_EQ(at(1020, 8), Colours::LightGrey);
    EXPECT_EQ(at(1050, 8), Colours::White) << "right of the header strip";
    EXPECT_EQ(at(1050, 800), Colours::White) << "blank corner of the page";
    if (c.origin.x() > 0) {
      EXPECT_EQ(pixel(image, QPointF(c.origin.x() / 2, 400)), Magenta) << "left of the page";
    }
    if (c.origin.y() > 0) {
      EXPECT_EQ(pixel(image, QPointF(500, c.origin.y() / 2)), Magenta) << "above the page";
    }
  }
}

TEST(PrintViewPage, ChartIsDrawnInThePrintColours) {
  PrintView view;
  GrafData flat(3, 4);  // two rows with one value per series, all lines level
  for (int row = 0; row < 2; ++row) {
    flat.setLabel(row, row == 0 ? "09:00" : "09:10");
    for (int col = 1; col <= 4; ++col) flat.setValue(row, col, float(col));
  }
  view.chtPrintGraf1().setData(flat);
  QImage image(QSize(1067, 835), QImage::Format_RGB32);
  ASSERT_TRUE(view.paintPage(image));
  QList<BgrColour> found;
  for (int y = 20; y < 740; ++y) {
    for (int x = 100; x < 1000; x += 50) {
      const BgrColour c = pixel(image, QPointF(x, y));
      if (!found.contains(c)) found.append(c);
    }
  }
  for (const BgrColour series : ChartLook::print().series) {
    SCOPED_TRACE(series);
    EXPECT_TRUE(found.contains(series));
  }
}

// The hidden view's chart takes the rows of every load but makes its lines
// only for a page, or while the view is shown.
TEST(PrintViewPage, ChartLinesAreMadeOnlyForThePageOrWhileShown) {
  PrintView view;
  ChartWidget& chart = view.chtPrintGraf1();
  const auto points = [&chart] { return chart.graphCount() == 4 ? chart.graph(3)->data()->size() : -1; };
  chart.setData(dayRows(6));
  EXPECT_EQ(chart.rowCount(), 7);
  EXPECT_EQ(points(), -1) << "no lines while hidden";
  QImage image(QSize(1067, 835), QImage::Format_RGB32);
  ASSERT_TRUE(view.paintPage(image));
  EXPECT_EQ(points(), 6);

  view.showView();
  chart.setData(dayRows(8));
  EXPECT_EQ(points(), 8) << "shown, the chart follows every load";
  view.hideView();
  chart.setData(dayRows(3));
  EXPECT_EQ(points(), 8);
  view.showView();
  EXPECT_EQ(points(), 3);
  view.hideView();
}

// The page of a day with a cold morning: the values and the time labels stand
// above the legend line, nothing of the chart lies under it, the labels name
// whole hours, every value label shows whole below the header with the plot
// right below the top one, and the coldest value of the day is drawn.
TEST(PrintViewPage, ChartShowsAboveTheLegendLine) {
  using namespace ChartPicture;
  constexpr double Dpi = 96;  // the page at its design size: one page pixel a design pixel
  const QRect chartPlace(0, twipsAt(240, Dpi), twipsAt(15435, Dpi), twipsAt(11295, Dpi));
  const QRect legendPlace(twipsAt(120, Dpi), twipsAt(11160, Dpi), twipsAt(15255, Dpi),
                          twipsAt(285, Dpi));
  PrintView view;
  ChartWidget& chart = view.chtPrintGraf1();
  chart.setData(CAutoData4P::parse(coldMorningLog(), 4));
  ASSERT_EQ(chart.rowCount(), DayRows + 1);

  // The page, whose layout of the chart the geometry below reads; then the
  // chart alone, drawn as the page draws it.
  QImage page(QSize(twipsAt(16005, Dpi), twipsAt(12525, Dpi)), QImage::Format_RGB32);
  ASSERT_TRUE(view.paintPage(page));
  QImage alone(chartPlace.size(), QImage::Format_RGB32);
  {
    QCPPainter painter(&alone);
    chart.toPainter(&painter, alone.width(), alone.height());
  }

  const int headerBottom = twipsAt(255, Dpi);  // Label1 and Label2 lie over the chart's head
  expectValueLabelsShowWhole(chart, page, chartPlace.topLeft(),
                             QRect(0, headerBottom, page.width(), legendPlace.top() - headerBottom) & chartPlace,
                             Qt::white);

  const QRect underLegend = legendPlace.translated(-chartPlace.topLeft());
  const auto drawn = otherThan(alone, underLegend, Qt::white);
  EXPECT_FALSE(drawn.has_value()) << "chart drawn under the legend line at " << drawn->x() << ","
                                  << drawn->y();

  const QVector<double> ticks = chart.xAxis->tickVector();
  const QVector<QString> texts = chart.xAxis->tickVectorLabels();
  ASSERT_GE(ticks.size(), 12);
  const int plotBottom = chart.axisRect()->bottom() + chartPlace.top();
  const QFontMetrics metrics(chart.xAxis->tickLabelFont());
  for (int i = 0; i < ticks.size(); ++i) {
    SCOPED_TRACE(texts[i].toStdString());
    EXPECT_TRUE(texts[i].endsWith(QStringLiteral(":00")));
    EXPECT_EQ(int(ticks[i]) % 60, 0) << "at its whole hour";
    const int width = metrics.horizontalAdvance(texts[i]);
    const int left = int(chart.xAxis->coordToPixel(ticks[i])) - width / 2 + chartPlace.left();
    EXPECT_GE(left, 0);
    EXPECT_LE(left + width, page.width());
    const QRect between(left, plotBottom + 3, width, legendPlace.top() - plotBottom - 3);
    EXPECT_TRUE(otherThan(page, between, Qt::white).has_value()) << "label printed under the plot";
  }

  const double coldY = chart.yAxis->coordToPixel(Coldest) + chartPlace.top();
  EXPECT_LT(coldY, plotBottom - 2) << "the coldest value lies inside the plot";
  const QColor v04 = fromBgr(ChartLook::print().series[3]);
  EXPECT_GT(drawnAlong(page, int(chart.xAxis->coordToPixel(chart.times().placeOf(0))) + 3,
                       int(chart.xAxis->coordToPixel(chart.times().placeOf(ColdRows - 1))) - 3, coldY,
                       [&](const QColor& c) { return c == v04; }),
            0.95)
      << "V04 at " << Coldest << " from 00:00 to 04:00";
}

// The whole road of a page: the print job stamps the header and the printer
// draws the view into a PDF, which is read back.
class PrintViewPdf : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    pagePrinter.setPageSource(&view);
    view.chtPrintGraf1().setData(dayRows(6));
    view.setFileLabel(QStringLiteral(" File:") + dir.filePath(QStringLiteral("240305.txt")));
    view.setLegendText(QStringLiteral("Kotao 1, Kotao 2, Bojler, Spolja"));
  }

  QTemporaryDir dir;
  FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 7, 12))};
  FakePause pause;
  PrintView view;
  QtPagePrinter pagePrinter{dir.filePath(QStringLiteral("KelvoraSPrint"))};
  PrintJob job{view, pagePrinter, clock, pause};
};

TEST_F(PrintViewPdf, PageCarriesHeaderFileChartAndLegendAsText) {
  // A file named in the printer dialog: the page goes beside it, under
  // its time of printing.
  pagePrinter.printer().setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
  const QString pdf = dir.filePath(QStringLiteral("240305-0907.pdf"));

  bool shownDuringPause = false;
  pause.setDuring([&] { shownDuringPause = view.isVisible() && !view.isEnabled(); });
  ASSERT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
  EXPECT_TRUE(shownDuringPause);
  EXPECT_FALSE(view.isVisible());

  EXPECT_EQ(pdfPageCount(pdf), 1);
  const QString text = pdfText(pdf);
  for (const QString& expected :
       {QStringLiteral("Kelvora-Printing date/time: 05.03.2024 09:07"),
        QStringLiteral("File:") + dir.filePath(QStringLiteral("240305.txt")),
        QStringLiteral("Kotao 1, Kotao 2, Bojler, Spolja"), QStringLiteral("09:00"),
        QStringLiteral("09:50")}) {
    SCOPED_TRACE(expected.toStdString());
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
  }
  const QString info = runPdfTool(QStringLiteral("pdfinfo"), {pdf});
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
  ASSERT_TRUE(size.hasMatch()) << info.toStdString();
  EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
}

TEST_F(PrintViewPdf, WithoutAPrinterThePageGoesToThePrintFolder) {
  pagePrinter.printer().setOutputFormat(QPrinter::PdfFormat);  // as Qt has it without one
  ASSERT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
  const QString pdf = dir.filePath(QStringLiteral("KelvoraSPrint/240305-0907.pdf"));
  EXPECT_EQ(pdfPageCount(pdf), 1);
  EXPECT_TRUE(pdfText(pdf).contains(
      QStringLiteral("Kelvora-Printing date/time: 05.03.2024 09:07")));
  EXPECT_FALSE(view.isVisible());
}

TEST_F(PrintViewPdf, FailedPrintEndsTheJobWithTheViewHidden) {
  pagePrinter.printer().setOutputFormat(QPrinter::PdfFormat);
  pagePrinter.printer().setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/p.pdf")));
  EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Failed);
  EXPECT_FALSE(view.isVisible());
  // The next job runs as the first did.
  pagePrinter.printer().setOutputFileName(dir.filePath(QStringLiteral("again.pdf")));
  EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
  EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("240305-0907.pdf"))), 1);
}

}  // namespace
