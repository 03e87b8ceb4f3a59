/*
 * Builds the whole panel once, in the constructor, as child widgets at fixed places given in
 * twips; after that the setters only change texts, palettes, visibility and enabled state. The
 * build functions store pointers to the widgets that change later, and the Qt parent of each
 * widget owns it, so nothing is deleted here. Clicks travel the other way: each button's clicked
 * signal is passed on as a signal of the panel, with a number counted from 1 where there are
 * several alike. The settings fields are plain storage between setSettingsFields and
 * settingsFields, with no checking of what was typed.
 */
#include "ui/panelwindow.h"

#include "core/settingsfieldlimits.h"
#include "panel/outputcolour.h"
#include "platform/bgr.h"
#include "ui/captionframe.h"
#include "ui/outputbutton.h"
#include "ui/twips.h"
#include "ui/uifonts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// In twips: at 96 DPI and layout scale 1 this is 15960 / 15 = 1064 pixels wide and 2250 / 15 = 150
// high. The status line, outputs frame, user label and settings frame all end at 15855, for
// example 11040 + 4815, so a change of width has to move them together.
constexpr int PanelWidth = 15960;
constexpr int PanelHeight = 2250;
constexpr BgrColour Grey = 0x808080;
// Blue is the high byte and red the low one, so the four readouts are red, cyan, yellow and green
// in turn.
constexpr BgrColour ReadoutColours[4] = {0x0000FF, 0xFFFF00, 0x00FFFF, 0x00FF00};

// Changes two roles in a copy of the widget's palette, so its other roles stay as they were.
// Without the auto fill a plain child widget would let its parent's background show through.
void setColours(QWidget* w, BgrColour text, BgrColour background) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, fromBgr(text));
  p.setColor(QPalette::Window, fromBgr(background));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                  BgrColour textColour, BgrColour background, const QFont& font,
                  Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setFont(font);
  label->setAlignment(alignment);
  setColours(label, textColour, background);
  return label;
}

CaptionFrame* makeFrame(QWidget* parent, const QString& name, const QString& title, const QRect& place,
                        BgrColour textColour, BgrColour background, const QFont& font) {
  auto* frame = new CaptionFrame(title, parent);
  frame->setObjectName(name);
  frame->setGeometry(place);
  frame->setFont(font);
  frame->setColours(textColour, background);
  return frame;
}
}  // namespace

// The settings frame is built last, which puts it above its siblings. All member pointers are set
// once the constructor returns, so the setters need no null checks.
PanelWindow::PanelWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel1");
  setFixedSize(twips(PanelWidth), twips(PanelHeight));
  setFont(sansFont(8.25));
  setColours(this, Colours::White, Colours::Black);

  buildStatusLines();
  buildReadouts();
  buildOutputs();
  m_naziv = makeLabel(this, "lblNaziv", "--", twipsRect(480, 1920, 15375, 255), Colours::LightGrey,
                      Colours::Black, sansFont(9.75, true), Qt::AlignCenter);
  buildSettingsFrame();
}

void PanelWindow::buildStatusLines() {
  // The link lamp is drawn once and never changes.
  auto* led = new QFrame(this);
  led->setObjectName("LedIzlaz");
  led->setGeometry(twipsRect(120, 120, 255, 255));
  led->setFrameStyle(QFrame::Box | QFrame::Plain);
  led->setLineWidth(1);
  // A plain box frame is drawn in the WindowText colour, so the grey passed as text colour becomes
  // the lamp's outline.
  setColours(led, Grey, Colours::Black);

  m_zaTimer = makeLabel(this, "lblZaTimer", "Status:", twipsRect(480, 120, 2535, 255), Colours::White,
                        Colours::Black, sansFont(8.25, true), Qt::AlignLeft | Qt::AlignVCenter);
  m_poruka = makeLabel(this, "lblPoruka", statusCaption({}), twipsRect(3120, 120, 12735, 255), Colours::Black,
                       statusColour({}), sansFont(8.25), Qt::AlignCenter);
}

// Frames stand 2640 twips apart and are 2535 wide, which leaves 105 twips, 7 pixels at 96 DPI,
// between them. For i = 2 the name is V03 and the left edge 480 + 2 * 2640 = 5760. The two labels
// are children of the frame, so their places count from its corner.
void PanelWindow::buildReadouts() {
  for (int i = 0; i < 4; ++i) {
    const QString value = QStringLiteral("V%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    CaptionFrame* frame = makeFrame(this, "frame" + value, value + ":", twipsRect(480 + i * 2640, 480, 2535, 1335),
                                    Colours::LightGrey, Colours::Black, sansFont(8.25, true));
    m_temps[i] = makeLabel(frame, QStringLiteral("lblTemp%1").arg(i + 1), "--", twipsRect(210, 210, 2115, 645),
                           ReadoutColours[i], Colours::Black, arialFont(26.25), Qt::AlignCenter);
    m_temps[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_temps[i]->setLineWidth(1);
    m_valueLabels[i] = makeLabel(frame, QStringLiteral("lblNaziv%1").arg(i + 1), "-",
                                 twipsRect(210, 945, 2115, 225), Colours::ButtonFace, Colours::Black,
                                 sansFont(8.25, true), Qt::AlignCenter);
  }
}

void PanelWindow::buildOutputs() {
  m_outputs = makeFrame(this, "frmOutputs", "Outputs commands:", twipsRect(11040, 480, 4815, 1335), Colours::White,
                        Colours::Black, sansFont(8.25, true));
  constexpr int Lefts[4] = {120, 1320, 2520, 3720};
  // Two rows of four: i = 5 gives Out6 in the second column (left 1320) of the lower row (top
  // 720).
  for (int i = 0; i < 8; ++i) {
    auto* button = new OutputButton(QStringLiteral("Out%1").arg(i + 1), m_outputs);
    button->setObjectName(QStringLiteral("cmdOut%1").arg(i + 1));
    button->setGeometry(twipsRect(Lefts[i % 4], i < 4 ? 240 : 720, 1000, 315));
    button->setFont(sansFont(8.25, true));
    // The index is captured by value because the loop variable is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, i] { emit outputClicked(i + 1); });
    m_outButtons[i] = button;
  }
}

// The outer rectangle is relative to the settings frame, the inner one to the small caption frame
// made here.
QLineEdit* PanelWindow::addSettingField(QWidget* frameSet, const QString& caption, const QRect& frame,
                                        const QString& fieldName, const QRect& field) {
  CaptionFrame* small = makeFrame(frameSet, {}, caption, frame, Colours::Black, Colours::ButtonFace, sansFont(8.25));
  auto* edit = new QLineEdit(small);
  edit->setObjectName(fieldName);
  edit->setGeometry(field);
  edit->setAlignment(Qt::AlignCenter);
  // The limit also cuts text set by the program, so a longer value given to setSettingsFields
  // comes back shortened from settingsFields.
  edit->setMaxLength(SettingsFieldLimits::PanelFieldLength);
  return edit;
}

void PanelWindow::buildSettingsFrame() {
  m_frameSet = makeFrame(this, "FrameSet", "Set", twipsRect(480, 120, 15375, 1695), Colours::Black,
                         Colours::ButtonFace, sansFont(8.25, true));
  m_com = addSettingField(m_frameSet, "COM:", twipsRect(240, 240, 1095, 615), "txtCom", twipsRect(375, 240, 600, 285));
  m_baud = addSettingField(m_frameSet, "BAUD:", twipsRect(1440, 240, 975, 615), "txtBaud",
                           twipsRect(135, 240, 720, 285));
  m_id = addSettingField(m_frameSet, "ID:", twipsRect(2520, 240, 975, 615), "txtID", twipsRect(135, 240, 720, 285));
  m_panelNaziv = addSettingField(m_frameSet, "User label for panel:", twipsRect(3600, 240, 3855, 615), "txtNaziv",
                                 twipsRect(120, 240, 3615, 285));
  // Same two rows of four as the output buttons: i = 6 is Out7 at left 7560 + 2 * 1200 = 9960, top
  // 960.
  for (int i = 0; i < 8; ++i) {
    const int left = 7560 + (i % 4) * 1200;
    const int top = i < 4 ? 240 : 960;
    m_outLabels[i] = addSettingField(m_frameSet, QStringLiteral("Out%1 Label:").arg(i + 1),
                                     twipsRect(left, top, 1095, 615), QStringLiteral("txtOut%1Label").arg(i + 1),
                                     twipsRect(120, 240, 855, 285));
  }
  auto* setExit = new QPushButton("Save-Close", m_frameSet);
  setExit->setObjectName("C_SetExit");
  setExit->setGeometry(twipsRect(13440, 960, 1680, 480));
  setExit->setFont(sansFont(8.25));
  connect(setExit, &QPushButton::clicked, this, &PanelWindow::saveCloseClicked);

  // Commands the program triggers itself; they never show.
  CaptionFrame* hidden = makeFrame(m_frameSet, "NeVidiSe", "NeVidiSe", twipsRect(120, 240, 7200, 1335),
                                   Colours::Black, Colours::ButtonFace, sansFont(8.25));
  for (int i = 0; i < 4; ++i) {
    auto* button = new QPushButton(QStringLiteral("V%1").arg(i + 1, 2, 10, QLatin1Char('0')), hidden);
    button->setObjectName(QStringLiteral("cmdV%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    button->setGeometry(twipsRect(120 + i * 840, 240, 735, 375));
    connect(button, &QPushButton::clicked, this, [this, i] { emit valueCommandTriggered(i + 1); });
  }
  auto* print = new QPushButton("Print the Graph on the screen: ", hidden);
  print->setObjectName("Command2");
  print->setGeometry(twipsRect(120, 720, 3375, 375));
  connect(print, &QPushButton::clicked, this, &PanelWindow::printCommandTriggered);
  // Hidden explicitly, because showing the settings frame would otherwise show this child too, on
  // top of the COM, BAUD, ID and label fields. The buttons inside still emit clicked when
  // triggered by a call to click().
  hidden->hide();

  // An explicit hide keeps the frame closed when the panel itself is first shown.
  m_frameSet->hide();
}

void PanelWindow::setZaTimerText(const QString& text) { m_zaTimer->setText(text); }

// Caption and background are both derived from the same status, so they cannot disagree; the text
// stays black on every background.
void PanelWindow::setStatus(const LinkStatus& status) {
  m_poruka->setText(statusCaption(status));
  setColours(m_poruka, Colours::Black, statusColour(status));
}

// Here and in the other setters that take k, counting starts at 1; at() throws std::out_of_range
// for a number outside the array, including 0, whose index -1 wraps to a huge unsigned value.
void PanelWindow::setReadout(int k, const QString& text) { m_temps.at(k - 1)->setText(text); }

void PanelWindow::setValueLabel(int k, const QString& text) { m_valueLabels.at(k - 1)->setText(text); }

void PanelWindow::setPanelLabel(const QString& text) { m_naziv->setText(text); }

void PanelWindow::setOutputCaption(int k, const QString& text) { m_outButtons.at(k - 1)->setText(text); }

void PanelWindow::setOutputOn(int k, bool on) {
  QPushButton* button = m_outButtons.at(k - 1);
  const BgrColour colour = outputColour(on);
  QPalette p = button->palette();
  // Set for all colour groups at once. OutputButton fills itself with the Button role, so the
  // state stays visible while the button is disabled.
  p.setColor(QPalette::Button, fromBgr(colour));
  p.setColor(QPalette::Window, fromBgr(colour));
  button->setPalette(p);
}

// Disabling the frame disables the eight buttons in it, so no outputClicked comes from the
// operator meanwhile; their fills still follow setOutputOn.
void PanelWindow::setOutputsEnabled(bool enabled) { m_outputs->setEnabled(enabled); }

void PanelWindow::showSettingsFrame() {
  // Lies over the status lines, readouts and outputs whenever it is shown.
  m_frameSet->raise();
  m_frameSet->show();
}

void PanelWindow::hideSettingsFrame() { m_frameSet->hide(); }

// Asks whether the frame would show if the panel did, so the answer is right even while the panel
// or its window is hidden, when isVisible() would be false.
bool PanelWindow::isSettingsFrameShown() const { return m_frameSet->isVisibleTo(this); }

void PanelWindow::setSettingsFields(const PanelSettings& fields) {
  m_com->setText(fields.Com);
  m_baud->setText(fields.Baud);
  m_id->setText(fields.ID);
  m_panelNaziv->setText(fields.Naziv);
  for (int i = 0; i < 8; ++i) m_outLabels[i]->setText(fields.OutLabel[i]);
}

// Returns the texts exactly as they stand, spaces and empty fields included; the frame need not be
// shown for this.
PanelSettings PanelWindow::settingsFields() const {
  PanelSettings fields;
  fields.Com = m_com->text();
  fields.Baud = m_baud->text();
  fields.ID = m_id->text();
  fields.Naziv = m_panelNaziv->text();
  for (int i = 0; i < 8; ++i) fields.OutLabel[i] = m_outLabels[i]->text();
  return fields;
}
