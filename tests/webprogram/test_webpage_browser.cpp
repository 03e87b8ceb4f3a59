// The web page as headless Chromium shows it, served in this process from
// facts the test sets: what the browser computed (styles, the image it
// loaded and the size it shows it at), not only the markup.
#include "browserpage.h"
#include "testsupport/daylines.h"
#include "testsupport/waituntil.h"
#include "web/webfixture.h"

#include "graph/chartlook.h"
#include "platform/chartpng.h"
#include "web/webserver.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

constexpr int PhoneWidth = 390;
const std::array<QString, 4> Labels{QStringLiteral("Boiler"), QStringLiteral("Room"), QStringLiteral("Outside"),
                                    QStringLiteral("Water")};

QRgb rgbOf(BgrColour colour) { return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)); }

bool isText(QRgb pixel) { return qGray(pixel) > 128 && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel); }

// The tallest band of rows, from `top` down, with text pixels in columns
// [left, right): how tall the text drawn there is (tick marks are shorter).
int tallestTextBand(const QImage& image, int top, int left, int right) {
  int tallest = 0;
  int height = 0;
  for (int y = top; y < image.height(); ++y) {
    bool text = false;
    for (int x = left; x < right && !text; ++x) text = isText(image.pixel(x, y));
    height = text ? height + 1 : 0;
    tallest = std::max(tallest, height);
  }
  return tallest;
}

// The ink height of a time label in an 11-pixel font: the least that tick
// labels may show on a phone.
int inkHeightAt11Pixels() {
  QImage image(100, 40, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(10, 30, QStringLiteral("12:00"));
  }
  return tallestTextBand(image, 0, 0, image.width());
}

// The facts of a sampling run whose last reading is `ageSeconds` old, with a
// day file of six hours, served over a real chart painter.
class PhonePage : public ::testing::Test {
protected:
  void SetUp() override {
    f.facts.samplingRunning = true;
    f.facts.sTime = 10;
    f.facts.countingSince = QDateTime::currentDateTime().addSecs(-3600);
    for (int k = 1; k <= 4; ++k) {
      f.facts.values[k - 1].label = Labels[k - 1];
      f.facts.values[k - 1].value = 20.5f + float(k);
      f.facts.values[k - 1].readout = QStringLiteral("%1,5").arg(20 + k);
    }
    f.facts.outputs[2] = {QStringLiteral("Pump"), true};
    f.writeLog(f.facts.today + ".txt", "\"Time\",\"V01\",\"V02\",\"V03\",\"V04\"\r\n" + logLines(360, 6 * 60));
    ASSERT_TRUE(server.start(QHostAddress::LocalHost, 0));
  }
  // Opens the page once its script has filled the readouts.
  bool open(BrowserPage& page, int ageSeconds) {
    f.facts.lastReply = QDateTime::currentDateTime().addSecs(-ageSeconds);
    return page.open(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()), PhoneWidth) &&
           waitUntil([&] { return page.evaluate("document.getElementById('lblTemp4').textContent") == "24,5"; },
                     30000);
  }

  ChartPng chartPng;
  RouterFixture f{{}, &chartPng};
  WebServer server{f.router};
};

TEST_F(PhonePage, DimsReadoutsOlderThanTwoPeriods) {
  BrowserPage stale;
  ASSERT_TRUE(open(stale, 600));
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const QString readout = QStringLiteral("document.getElementById('lblTemp%1')").arg(k);
    EXPECT_EQ(stale.evaluate(readout + ".textContent").toString(), QStringLiteral("%1,5").arg(20 + k));
    EXPECT_EQ(stale.evaluate("getComputedStyle(" + readout + ").opacity").toString(), "0.4");
    EXPECT_EQ(stale.evaluate(QStringLiteral("document.getElementById('age%1').textContent").arg(k)).toString(),
              "read 10 min ago");
  }
  // Outputs read as states, and the page leads to the day files.
  EXPECT_EQ(stale.evaluate("document.getElementById('cmdOut3').textContent").toString(), "Pump: ON");
  EXPECT_EQ(stale.evaluate("document.getElementById('cmdOut3').tagName").toString(), "LI");
  EXPECT_EQ(stale.evaluate("document.getElementById('days').getAttribute('href')").toString(), "/days/");

  BrowserPage fresh;
  ASSERT_TRUE(open(fresh, 0));
  EXPECT_EQ(fresh.evaluate("getComputedStyle(document.getElementById('lblTemp1')).opacity").toString(), "1");
}

// The chart image the phone loads carries every label by its colour, whole,
// and its time labels are at least as tall as an 11-pixel font's once the
// browser has scaled the image to the page.
TEST_F(PhonePage, ChartCarriesItsLegendAndReadableTimes) {
  BrowserPage page;
  ASSERT_TRUE(open(page, 0));
  ASSERT_TRUE(waitUntil([&] { return page.evaluate("document.getElementById('chart').naturalWidth").toInt() > 0; },
                        30000));
  const QUrl source(page.evaluate("document.getElementById('chart').currentSrc").toString());
  const int natural = page.evaluate("document.getElementById('chart').naturalWidth").toInt();
  const double shown = page.evaluate("document.getElementById('chart').getBoundingClientRect().width").toDouble();
  const WebResponse served = f.get(source.path().toLatin1(), source.query(QUrl::FullyEncoded).toLatin1());
  QImage image;
  ASSERT_TRUE(image.loadFromData(served.body, "PNG"));
  ASSERT_EQ(image.width(), natural);
  const double scale = shown / natural;

  // The strip above the chart: each colour's square, then its label's text,
  // and the last label ends inside the image.
  const ChartLook look = ChartLook::image();
  const int strip = ChartPng::captionHeight(natural, {DayFiles::dateOf(f.facts.today), Labels});
  int lastText = 0;
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    int squareEnd = -1;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < strip; ++y)
        if (image.pixel(x, y) == rgbOf(look.series[k])) squareEnd = x;
    ASSERT_GE(squareEnd, 0) << "no key square";
    int textAfter = 0;
    for (int x = squareEnd + 1; x < image.width(); ++x)
      for (int y = 0; y < strip; ++y)
        if (isText(image.pixel(x, y))) {
          ++textAfter;
          lastText = std::max(lastText, x);
        }
    EXPECT_GT(textAfter, 20) << "no label after the square";
  }
  EXPECT_LT(lastText, image.width() - 2) << "the last label is cut at the image's edge";

  // The time labels under the x axis: the axis is the longest line of the
  // axis colour; the tallest band of text below it is the labels' height.
  int axisRow = 0;
  int longest = 0;
  for (int y = strip; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x) run += image.pixel(x, y) == rgbOf(look.axisLine);
    if (run > longest) {
      longest = run;
      axisRow = y;
    }
  }
  const int labelHeight = tallestTextBand(image, axisRow + 1, image.width() / 8, image.width() * 7 / 8);
  EXPECT_GE(labelHeight * scale, inkHeightAt11Pixels())
      << labelHeight << " pixels at a scale of " << scale;
}

}  // namespace
