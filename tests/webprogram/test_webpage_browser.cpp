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

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <cstdio>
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

// The facts of a sampling run every 18 s, each probe read some seconds
// before, with a day file of six hours, served over a real chart painter.
// The facts are of a morning in 2024 by the program's clock: a page that
// counted ages on the browser's clock would find every value years old.
class PhonePage : public ::testing::Test {
protected:
  void SetUp() override {
    f.facts.samplingRunning = true;
    f.facts.sTime = 10;
    f.facts.at = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
    f.facts.countingSince = f.facts.at.addSecs(-3600);
    for (int k = 1; k <= 4; ++k) {
      f.facts.values[k - 1].label = Labels[k - 1];
      f.facts.values[k - 1].value = 20.5f + float(k);
      f.facts.values[k - 1].readout = QStringLiteral("%1,5").arg(20 + k);
    }
    f.facts.outputs[2] = {QStringLiteral("Pump"), true};
    f.writeLog(f.facts.today + ".txt", "\"Time\",\"V01\",\"V02\",\"V03\",\"V04\"\r\n" + logLines(360, 6 * 60));
    ASSERT_TRUE(server.start(QHostAddress::LocalHost, 0));
  }
  // Opens the page once its script has filled the readouts, probe k read
  // ageSeconds[k - 1] before the facts' moment.
  bool open(BrowserPage& page, const std::array<int, 4>& ageSeconds) {
    for (int k = 1; k <= 4; ++k) f.facts.values[k - 1].readAt = f.facts.at.addSecs(-ageSeconds[k - 1]);
    return page.open(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()), PhoneWidth) &&
           waitUntil([&] { return page.evaluate("document.getElementById('lblTemp4').textContent") == "24,5"; },
                     30000);
  }

  ChartPng chartPng;
  RouterFixture f{{}, &chartPng};
  WebServer server{f.router};
};

// The brightest colour channel inside an element's box, as painted.
int brightestIn(BrowserPage& page, const QImage& shot, const QString& id) {
  const QJsonValue box = page.evaluate(
      QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                     " return [r.left, r.top, r.width, r.height].map(Math.round); })()")
          .arg(id));
  const QRect inside = QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()).adjusted(3, 3, -3, -3);
  int brightest = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb pixel = shot.pixel(x, y);
      brightest = std::max({brightest, qRed(pixel), qGreen(pixel), qBlue(pixel)});
    }
  return brightest;
}

// A screenshot to look at, kept when KELVORAS_KEEP_SCREENSHOTS names a
// folder; else it lives only in the test.
void keepScreenshot(const QImage& shot, const QString& name) {
  const QString folder = qEnvironmentVariable("KELVORAS_KEEP_SCREENSHOTS");
  if (folder.isEmpty()) return;
  const QString path = QDir(folder).filePath(name);
  EXPECT_TRUE(shot.save(path)) << path.toStdString();
  std::printf("screenshot: %s\n", qPrintable(path));
}

// Each readout is dimmed by its own age: V02 and V04 are older than two
// periods (36 s) and tell how old, V01 and V03 are current.
TEST_F(PhonePage, DimsEachReadoutByItsOwnAge) {
  struct Probe {
    int ageSeconds;
    bool dimmed;
    const char* told;
  };
  const std::array<Probe, 4> probes{{{0, false, ""}, {600, true, "read 10 min ago"}, {30, false, ""},
                                     {7200, true, "read 2 h ago"}}};
  BrowserPage page;
  ASSERT_TRUE(open(page, {probes[0].ageSeconds, probes[1].ageSeconds, probes[2].ageSeconds, probes[3].ageSeconds}));
  const QImage shot = page.screenshot();
  ASSERT_FALSE(shot.isNull());
  keepScreenshot(shot, "webpage-dimmed-readouts.png");
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const Probe& probe = probes[k - 1];
    const QString readout = QStringLiteral("document.getElementById('lblTemp%1')").arg(k);
    EXPECT_EQ(page.evaluate(readout + ".textContent").toString(), QStringLiteral("%1,5").arg(20 + k));
    EXPECT_EQ(page.evaluate("getComputedStyle(" + readout + ").opacity").toString(), probe.dimmed ? "0.4" : "1");
    EXPECT_EQ(page.evaluate(QStringLiteral("document.getElementById('age%1').textContent").arg(k)).toString(),
              probe.told);
    // Painted so: the readout's colour at full strength, or at 40 % on black.
    const int brightest = brightestIn(page, shot, QStringLiteral("lblTemp%1").arg(k));
    if (probe.dimmed) {
      EXPECT_LE(brightest, 255 * 4 / 10 + 8);
    } else {
      EXPECT_GE(brightest, 240);
    }
  }
  // The latest reading, seconds old by the program's clock however long the
  // test took since the page's last answer.
  const QString lastReply = page.evaluate("document.getElementById('lastReply').textContent").toString();
  EXPECT_TRUE(QRegularExpression("^2024-03-05 09:07:00 \\(\\d+ s ago\\)$").match(lastReply).hasMatch())
      << lastReply.toStdString();
  // Outputs read as states, and the page leads to the day files.
  EXPECT_EQ(page.evaluate("document.getElementById('cmdOut3').textContent").toString(), "Pump: ON");
  EXPECT_EQ(page.evaluate("document.getElementById('cmdOut3').tagName").toString(), "LI");
  EXPECT_EQ(page.evaluate("document.getElementById('days').getAttribute('href')").toString(), "/days/");
}

// The chart image the phone loads carries every label by its colour, whole,
// and its time labels are at least as tall as an 11-pixel font's once the
// browser has scaled the image to the page.
TEST_F(PhonePage, ChartCarriesItsLegendAndReadableTimes) {
  BrowserPage page;
  ASSERT_TRUE(open(page, {0, 0, 0, 0}));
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
