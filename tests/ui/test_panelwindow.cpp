/*
 * Checks the panel window from outside, finding its controls by object name and comparing
 * captions, geometry, palettes and fonts, as well as the signals they raise. Each test runs on a
 * freshly shown PanelWindow, changes it through its setters or simulated input, and then reads the
 * result back from the child widgets. The legibility tests go further: they grab a widget as an
 * image and measure the caption's contrast against its ground. Object names and the pixel places
 * at 96 DPI are therefore part of what the window must keep.
 */
#include "core/colours.h"
#include "platform/bgr.h"
#include "ui/captionframe.h"
#include "ui/outputbutton.h"
#include "ui/panelwindow.h"

#include <QFontInfo>
#include <QImage>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for every test, so each one starts from the window's initial
// captions and states, and nothing set in one test reaches the next.
class PanelWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The places and sizes expected below are in pixels at 96 DPI. A fatal failure in SetUp keeps
    // the test body from running, so another screen setting gives this one clear failure instead
    // of many wrong rectangles.
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
    // Child widgets report isVisible() only when their window is shown too, so the visibility
    // checks would mean nothing without this.
    panel.show();
  }

  // Finds a control by object name at any depth. A missing name or a control of another type
  // records a failure but still returns null, because EXPECT does not stop the test; a caller that
  // goes on to use the pointer in a loop guards it with ASSERT_NE where it wants a clean stop.
  template <typename T>
  T* child(const QString& name) const {
    T* w = panel.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }

  PanelWindow panel;
};

QString captionOf(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (auto* frame = qobject_cast<const CaptionFrame*>(w)) return frame->title();
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
  return "<none>";
}

TEST_F(PanelWindowTest, EveryNamedControlExistsWithItsCaption) {
  struct Case {
    const char* name;
    const char* caption;
  };
  const Case cases[] = {
      {"lblZaTimer", "Status:"}, {"lblPoruka", "Status:"},   {"lblNaziv", "--"},
      {"lblTemp1", "--"},        {"lblTemp2", "--"},         {"lblTemp3", "--"},
      {"lblTemp4", "--"},        {"lblNaziv1", "-"},         {"lblNaziv2", "-"},
      {"lblNaziv3", "-"},        {"lblNaziv4", "-"},         {"frmOutputs", "Outputs commands:"},
      {"cmdOut1", "Out1"},       {"cmdOut2", "Out2"},        {"cmdOut3", "Out3"},
      {"cmdOut4", "Out4"},       {"cmdOut5", "Out5"},        {"cmdOut6", "Out6"},
      {"cmdOut7", "Out7"},       {"cmdOut8", "Out8"},        {"FrameSet", "Set"},
      {"txtCom", ""},            {"txtBaud", ""},            {"txtID", ""},
      {"txtNaziv", ""},          {"txtOut1Label", ""},       {"txtOut8Label", ""},
      {"C_SetExit", "Save-Close"}, {"NeVidiSe", "NeVidiSe"}, {"cmdV01", "V01"},
      {"cmdV02", "V02"},         {"cmdV03", "V03"},          {"cmdV04", "V04"},
      {"Command2", "Print the Graph on the screen: "},
  };
  EXPECT_EQ(panel.objectName(), "Panel1");
  // Checked for existence alone, as it has no entry in the caption table.
  EXPECT_NE(panel.findChild<QWidget*>("LedIzlaz"), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QWidget* w = child<QWidget>(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(captionOf(w), QString(c.caption));
  }
  QStringList readoutFrames;
  // findChildren also descends into nested frames, so the parent test keeps just those standing
  // directly on the panel. The list is compared in order, and Qt keeps children in stacking order,
  // so raising or lowering one of these frames changes the result.
  for (const CaptionFrame* f : panel.findChildren<CaptionFrame*>())
    if (f->parentWidget() == &panel) readoutFrames.append(f->title());
  EXPECT_EQ(readoutFrames, (QStringList{"V01:", "V02:", "V03:", "V04:", "Outputs commands:", "Set"}));
}

TEST_F(PanelWindowTest, ControlsStandAtTheirPlacesAt96Dpi) {
  struct Case {
    const char* name;
    QRect place;  // relative to the containing frame
  };
  const Case cases[] = {
      {"LedIzlaz", QRect(8, 8, 17, 17)},      {"lblZaTimer", QRect(32, 8, 169, 17)},
      {"lblPoruka", QRect(208, 8, 849, 17)},  {"frmOutputs", QRect(736, 32, 321, 89)},
      {"lblNaziv", QRect(32, 128, 1025, 17)}, {"lblTemp1", QRect(14, 14, 141, 43)},
      {"lblNaziv4", QRect(14, 63, 141, 15)},  {"cmdOut1", QRect(8, 16, 67, 21)},
      {"cmdOut8", QRect(248, 48, 67, 21)},    {"FrameSet", QRect(32, 8, 1025, 113)},
      {"txtCom", QRect(25, 16, 40, 19)},      {"txtNaziv", QRect(8, 16, 241, 19)},
      {"C_SetExit", QRect(896, 64, 112, 32)},
  };
  // The places are fixed pixels within this size: lblNaziv, for example, ends at 32 + 1025 = 1057
  // across and 128 + 17 = 145 down, inside 1064 x 150.
  EXPECT_EQ(panel.size(), QSize(1064, 150));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QWidget* w = child<QWidget>(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), c.place);
  }
  // The readout frames stand 2640 twips apart, the value labels inside each.
  EXPECT_EQ(child<QWidget>("lblTemp3")->parentWidget()->geometry(), QRect(384, 32, 169, 89));
  // geometry() is relative to the parent, so this is the place of the small frame around the field
  // within its own container, not within the panel.
  EXPECT_EQ(child<QWidget>("txtOut6Label")->parentWidget()->geometry(), QRect(584, 64, 73, 41));
}

TEST_F(PanelWindowTest, ReadoutsAndLabelsHaveTheirColoursAndFonts) {
  struct Case {
    const char* name;
    BgrColour text;
    BgrColour background;
  };
  const Case cases[] = {
      {"lblTemp1", 0x0000FF, Colours::Black},        {"lblTemp2", 0xFFFF00, Colours::Black},
      {"lblTemp3", 0x00FFFF, Colours::Black},        {"lblTemp4", 0x00FF00, Colours::Black},
      {"lblZaTimer", Colours::White, Colours::Black}, {"lblPoruka", Colours::Black, 0xE0E0E0},
      {"lblNaziv", 0xE0E0E0, Colours::Black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QWidget* w = child<QWidget>(c.name);
    ASSERT_NE(w, nullptr);
    // Colours are compared in the form toBgr returns, so the literals in the table must be written
    // in BgrColour's byte order.
    EXPECT_EQ(toBgr(w->palette().color(QPalette::WindowText)), c.text);
    EXPECT_EQ(toBgr(w->palette().color(QPalette::Window)), c.background);
    // A plain child widget leaves its background unpainted unless this is set; the palette alone
    // would not make the colour show.
    EXPECT_TRUE(w->autoFillBackground());
  }
  // Taken from the running application's palette rather than a constant, so the expectation
  // follows the style in use.
  const QColor buttonFace = QGuiApplication::palette().color(QPalette::Button);
  EXPECT_EQ(child<QWidget>("lblNaziv2")->palette().color(QPalette::WindowText), buttonFace);

  const QFont readout = child<QWidget>("lblTemp1")->font();
  // QFontInfo tells which font is really used, while QFont would just repeat the requested family.
  // The test thus depends on the fonts installed.
  EXPECT_EQ(QFontInfo(readout).family(), "Liberation Sans");
  // At 96 DPI, 26.25 points are 26.25 * 96 / 72 = 35 pixels, and the 9.75 below are 13.
  EXPECT_DOUBLE_EQ(readout.pointSizeF(), 26.25);
  EXPECT_DOUBLE_EQ(child<QWidget>("lblNaziv")->font().pointSizeF(), 9.75);
  EXPECT_TRUE(child<QWidget>("lblNaziv")->font().bold());
  EXPECT_FALSE(child<QWidget>("lblPoruka")->font().bold());
  EXPECT_EQ(child<QLabel>("lblPoruka")->alignment(), Qt::AlignCenter);
  EXPECT_EQ(toBgr(panel.palette().color(QPalette::Window)), Colours::Black);
}

TEST_F(PanelWindowTest, SettersShowWhatTheyAreGiven) {
  panel.setZaTimerText("STime:300  Timer:296");
  panel.setStatus({LinkState::PortError, LinkState::PortError});
  panel.setReadout(2, "21.5");
  panel.setValueLabel(3, "Boiler:");
  panel.setPanelLabel("Cellar");
  panel.setOutputCaption(6, "Pump");
  panel.setOutputOn(6, true);

  EXPECT_EQ(child<QLabel>("lblZaTimer")->text(), "STime:300  Timer:296");
  EXPECT_EQ(child<QLabel>("lblPoruka")->text(), "COM Port Error!");
  EXPECT_EQ(toBgr(child<QWidget>("lblPoruka")->palette().color(QPalette::Window)), Colours::LightRed);
  EXPECT_EQ(child<QLabel>("lblTemp2")->text(), "21.5");
  // Numbers count from 1. Readout 2 must reach lblTemp2 and leave its neighbour alone, which
  // catches an index off by one; cmdOut5 serves the same purpose for output 6 below.
  EXPECT_EQ(child<QLabel>("lblTemp1")->text(), "--");
  EXPECT_EQ(child<QLabel>("lblNaziv3")->text(), "Boiler:");
  EXPECT_EQ(child<QLabel>("lblNaziv")->text(), "Cellar");
  EXPECT_EQ(child<QPushButton>("cmdOut6")->text(), "Pump");
  EXPECT_EQ(toBgr(child<QWidget>("cmdOut6")->palette().color(QPalette::Button)), Colours::OutputOn);
  EXPECT_EQ(child<QWidget>("cmdOut5")->palette().color(QPalette::Button),
            QGuiApplication::palette().color(QPalette::Button));

  panel.setOutputOn(6, false);
  EXPECT_EQ(child<QWidget>("cmdOut6")->palette().color(QPalette::Button),
            QGuiApplication::palette().color(QPalette::Button));
  // There are four readouts, so 5 is the first number past the end and must throw.
  EXPECT_THROW(panel.setReadout(5, "x"), std::out_of_range);
}

// Relative luminance and contrast ratio as the accessibility guidelines
// define them; 4.5 is their least ratio for small text.
double luminance(QColor c) {
  // Undoes the gamma curve of one colour channel, given as 0 to 1, so that the weighted sum is of
  // linear light: black gives 0 and white gives 1.
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(QColor a, QColor b) {
  // Sorting the two makes the order of the arguments irrelevant. Equal colours give 1, black on
  // white gives 1.05 / 0.05 = 21.
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An output switch, on or off, enabled or not, is its state colour exactly
// everywhere inside its edge but under its caption, and the caption's ink
// stands out from that colour enough to be read.
TEST_F(PanelWindowTest, OutputSwitchIsAFlatFillOfItsStateColourWithALegibleCaption) {
  const struct {
    const char* name;
    BgrColour state;
    bool enabled;
  } cases[] = {
      {"on, enabled", Colours::OutputOn, true},
      {"on, disabled", Colours::OutputOn, false},
      {"off, enabled", Colours::ButtonFace, true},
      {"off, disabled", Colours::ButtonFace, false},
  };
  auto* button = child<QPushButton>("cmdOut5");
  ASSERT_NE(button, nullptr);
  panel.setOutputCaption(5, "LabeLOut5");
  // Each pass overwrites one of these, so after the loop both hold the inks of the "off" cases and
  // the last check compares captions on the same fill.
  QColor enabledInk, disabledInk;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel.setOutputOn(5, c.state == Colours::OutputOn);
    panel.setOutputsEnabled(c.enabled);
    const QColor fill = fromBgr(c.state);
    // RGB32 makes the pixels opaque, so they can be compared exactly with the fill.
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int edge = OutputButton::EdgeWidth;
    const QRect inside = image.rect().adjusted(edge, edge, -edge, -edge);
    // The rectangle the centred caption occupies, widened by a pixel on each side so that smoothed
    // glyph edges are not counted as stray pixels.
    const QRect caption = QFontMetrics(button->font())
                              .boundingRect(inside, Qt::AlignCenter, button->text())
                              .adjusted(-1, -1, 1, 1);
    int offFill = 0;
    // Starts at the fill and moves to the darkest caption pixel, since smoothed edges are blends
    // of ink and fill. If no pixel is darker than the fill, the contrast stays 1 and the check
    // fails.
    QColor ink = fill;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (caption.contains(x, y)) {
          if (luminance(pixel) < luminance(ink)) ink = pixel;
        } else if (pixel != fill) {
          ++offFill;
        }
      }
    EXPECT_EQ(offFill, 0) << "pixels beside the caption that are not " << fill.name().toStdString();
    EXPECT_GE(contrast(ink, fill), 4.5) << "caption ink " << ink.name().toStdString();
    (c.enabled ? enabledInk : disabledInk) = ink;
  }
  EXPECT_NE(enabledInk, disabledInk) << "a disabled caption looks different";
}

// A frame's caption, enabled or greyed while the frame is disabled, stands
// out from the frame's colour enough to be read: the output and value frames
// of this window, and a frame in the settings windows' colours.
TEST_F(PanelWindowTest, FrameCaptionIsLegibleEnabledAndDisabled) {
  CaptionFrame settingsFrame(QStringLiteral("Select Sampling Time (in seconds):"));
  settingsFrame.setFont(panel.findChild<CaptionFrame*>("frmOutputs")->font());
  settingsFrame.setColours(Colours::Black, Colours::ButtonFace);
  settingsFrame.resize(300, 40);
  settingsFrame.show();
  const struct {
    const char* name;
    CaptionFrame* frame;
    // Each case disables its frame by its own route: the outputs by their setter, frameV01 by
    // inheriting from the disabled panel, the settings frame directly.
    std::function<void(bool)> enable;
  } cases[] = {
      {"frmOutputs", child<CaptionFrame>("frmOutputs"), [&](bool on) { panel.setOutputsEnabled(on); }},
      {"frameV01", child<CaptionFrame>("frameV01"), [&](bool on) { panel.setEnabled(on); }},
      {"settings frame", &settingsFrame, [&](bool on) { settingsFrame.setEnabled(on); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.frame, nullptr);
    QColor inks[2];
    for (const bool enabled : {true, false}) {
      c.enable(enabled);
      ASSERT_EQ(c.frame->isEnabled(), enabled);
      const QImage image = c.frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // Read after the state change, because a widget's palette answers for its current state,
      // enabled or disabled.
      const QColor ground = c.frame->palette().color(QPalette::Window);
      // Clipped to the image so that pixelColor is not asked for points outside it.
      const QRect title = c.frame->titleRect() & image.rect();
      // Takes the pixel of greatest contrast rather than the darkest, so it works for captions
      // lighter or darker than their ground.
      QColor ink = ground;
      for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
          if (contrast(image.pixelColor(x, y), ground) > contrast(ink, ground)) ink = image.pixelColor(x, y);
      EXPECT_GE(contrast(ink, ground), 4.5) << (enabled ? "enabled" : "disabled") << " caption ink "
                                            << ink.name().toStdString() << " on " << ground.name().toStdString();
      // The bool serves as index: 0 for disabled, 1 for enabled.
      inks[enabled] = ink;
    }
    EXPECT_NE(inks[true], inks[false]) << "a disabled caption looks different";
    // A panel left disabled would keep frmOutputs disabled as well, so restoring the state keeps
    // the cases independent of their order.
    c.enable(true);
  }
}

TEST_F(PanelWindowTest, ClickingAnOutputReportsItsNumber) {
  QSignalSpy clicks(&panel, &PanelWindow::outputClicked);
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    QTest::mouseClick(child<QWidget>(QStringLiteral("cmdOut%1").arg(k)), Qt::LeftButton);
    // Requiring exactly k signals after k clicks shows that each click reports once, and makes
    // last() the report of this click.
    ASSERT_EQ(clicks.size(), k);
    EXPECT_EQ(clicks.last().at(0).toInt(), k);
  }
}

TEST_F(PanelWindowTest, DisabledOutputsReportNothing) {
  QSignalSpy clicks(&panel, &PanelWindow::outputClicked);
  panel.setOutputsEnabled(false);
  EXPECT_FALSE(child<QWidget>("frmOutputs")->isEnabled());
  for (int k = 1; k <= 8; ++k) QTest::mouseClick(child<QWidget>(QStringLiteral("cmdOut%1").arg(k)), Qt::LeftButton);
  EXPECT_EQ(clicks.size(), 0);

  // Enabling again shows that the silence came from the disabled state, and the count of 1 that
  // the earlier clicks were dropped rather than held back.
  panel.setOutputsEnabled(true);
  QTest::mouseClick(child<QWidget>("cmdOut3"), Qt::LeftButton);
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks.last().at(0).toInt(), 3);
}

TEST_F(PanelWindowTest, SettingsFrameOpensOverTheReadoutsAndKeepsItsFields) {
  EXPECT_FALSE(panel.isSettingsFrameShown());
  EXPECT_FALSE(child<QWidget>("FrameSet")->isVisible());

  PanelSettings fields;
  fields.Com = "3";
  fields.Baud = "9600";
  fields.ID = "A";
  fields.Naziv = "Cellar";
  // OutLabel counts from 0 while the controls count from 1: index 7 holds "L8" and belongs to
  // txtOut8Label.
  for (int i = 0; i < 8; ++i) fields.OutLabel[i] = QStringLiteral("L%1").arg(i + 1);
  panel.setSettingsFields(fields);
  panel.showSettingsFrame();
  panel.showSettingsFrame();  // a second time changes nothing

  EXPECT_TRUE(panel.isSettingsFrameShown());
  const QWidget* frameSet = child<QWidget>("FrameSet");
  // Over the status line, a readout and the outputs the frame is what a click hits.
  for (const QPoint p : {QPoint(500, 16), QPoint(60, 60), QPoint(800, 100)}) {
    SCOPED_TRACE(p.x());
    // childAt returns the innermost visible child at the point, which may be a field inside the
    // frame, hence the ancestor test. The point (500, 16), for example, lies within both lblPoruka
    // and FrameSet, so the hit shows which is on top.
    const QWidget* hit = panel.childAt(p);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == frameSet || frameSet->isAncestorOf(hit));
  }
  EXPECT_EQ(panel.settingsFields(), fields);

  auto* com = child<QLineEdit>("txtCom");
  com->clear();
  QTest::keyClicks(com, "7");
  auto* out8 = child<QLineEdit>("txtOut8Label");
  out8->clear();
  QTest::keyClicks(out8, "Fan");
  fields.Com = "7";
  fields.OutLabel[7] = "Fan";
  // Comparing the whole struct also shows that the fields not typed into kept their values.
  EXPECT_EQ(panel.settingsFields(), fields);

  QSignalSpy saves(&panel, &PanelWindow::saveCloseClicked);
  QTest::mouseClick(child<QWidget>("C_SetExit"), Qt::LeftButton);
  EXPECT_EQ(saves.size(), 1);
  panel.hideSettingsFrame();
  EXPECT_FALSE(panel.isSettingsFrameShown());
}

TEST_F(PanelWindowTest, HiddenCommandsNeverShowButStillRun) {
  // With the settings frame open, a button reported as not visible cannot owe that to this frame
  // being hidden.
  panel.showSettingsFrame();
  QSignalSpy requests(&panel, &PanelWindow::valueCommandTriggered);
  QSignalSpy prints(&panel, &PanelWindow::printCommandTriggered);
  EXPECT_FALSE(child<QWidget>("NeVidiSe")->isVisible());
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    auto* command = child<QPushButton>(QStringLiteral("cmdV0%1").arg(k));
    EXPECT_FALSE(command->isVisible());
    // click() works on a hidden button as long as it is enabled, so the command runs without a
    // mouse event.
    command->click();
    ASSERT_EQ(requests.size(), k);
    EXPECT_EQ(requests.last().at(0).toInt(), k);
  }
  child<QPushButton>("Command2")->click();
  EXPECT_EQ(prints.size(), 1);
}

}  // namespace
