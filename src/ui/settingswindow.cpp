/*
 * Builds a fixed-size form from places in twips and carries a SettingsFields value between its
 * widgets and the SettingsEditor. The constructor fills the widgets from the editor's load()
 * through setFields(). saveClose() collects them with fields(), hands the value to the editor and,
 * unless the input was refused, shows it again and perhaps hides the window. The close box takes
 * the other way out, through closeEvent(), which tells the editor and lets the object be deleted.
 */
#include "ui/settingswindow.h"

#include "core/colours.h"
#include "core/settingsfieldlimits.h"
#include "platform/bgr.h"
#include "ui/captionframe.h"
#include "ui/savedbyteslimit.h"
#include "ui/twips.h"
#include "ui/uifonts.h"
#include "ui/windowplacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {
// In twips, as are the places below: at 96 DPI and scale 1 the window is 449 by 284 pixels.
constexpr int SettingsWidth = 6735;
constexpr int SettingsHeight = 4260;
// Room for hh:mm, such as 23:55.
constexpr int TimeFieldLength = 5;

CaptionFrame* makeFrame(QWidget* parent, const QString& title, const QRect& place) {
  auto* frame = new CaptionFrame(title, parent);
  frame->setGeometry(place);
  frame->setFont(sansFont(8.25, true));
  frame->setColours(Colours::Black, Colours::ButtonFace);
  return frame;
}

// Wrapping lets a long text, such as the examples beside the time field, go on to another line
// instead of being cut at the right edge.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setFont(sansFont(8.25));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}
}  // namespace

// Leaves the layout's scale out, so the result can itself be used to work out a scale for this
// window.
QSize SettingsWindow::designSize() { return QSize(designTwips(SettingsWidth), designTwips(SettingsHeight)); }

SettingsWindow::SettingsWindow(SettingsEditor& editor, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_editor(editor) {
  setObjectName("frmSettings");
  setWindowTitle("User settings:");
  // Closing deletes the object but hide() does not, so a pointer kept to this window goes stale
  // after the close box.
  setAttribute(Qt::WA_DeleteOnClose);
  // The frame alone decides when the program ends.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Sizes and places are worked out once, here, at the layout's scale then in force; a later
  // change of scale does not move them.
  setFixedSize(twips(SettingsWidth), twips(SettingsHeight));
  setFont(sansFont(8.25));

  CaptionFrame* legendFrame = makeFrame(this, "User labels for Legend:", twipsRect(120, 120, 6495, 615));
  m_legend = new QPlainTextEdit(legendFrame);
  m_legend->setObjectName("txtSetLegendaGraf");
  // Relative to the frame, not the window, as for every control placed in a frame.
  m_legend->setGeometry(twipsRect(120, 240, 6255, 285));
  m_legend->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_legend->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt's usual margin of 4 pixels would take too much of a box only 19 pixels high at 96 DPI.
  m_legend->document()->setDocumentMargin(1);
  m_legend->setFont(sansFont(8.25));
  // Connected before the fields are loaded, so a stored text beyond the bound is cut as well.
  limitSavedBytes(*m_legend, SettingsFieldLimits::LegendBytes);

  CaptionFrame* labelsFrame = makeFrame(this, "User labels for values V01-V04:", twipsRect(105, 840, 6525, 750));
  // Each box is 1275 wide and the next starts 1470 further on, which leaves a gap of 195 twips, 13
  // pixels at 96 DPI.
  constexpr int Lefts[4] = {105, 1575, 3045, 4515};
  for (int i = 0; i < 4; ++i) {
    m_naziv[i] = new QLineEdit(labelsFrame);
    m_naziv[i]->setObjectName(QStringLiteral("txtNaziv%1").arg(i + 1));
    m_naziv[i]->setGeometry(twipsRect(Lefts[i], 315, 1275, 330));
    m_naziv[i]->setAlignment(Qt::AlignCenter);
    m_naziv[i]->setFont(sansFont(8.25, true));
    // Cuts text set by setFields() too, not just typing.
    m_naziv[i]->setMaxLength(SettingsFieldLimits::NazivLength);
  }

  CaptionFrame* timeFrame =
      makeFrame(this, "Enter the auto-print time in 24-hour format (hh:mm):", twipsRect(120, 1785, 6495, 735));
  m_time = new QLineEdit(timeFrame);
  m_time->setObjectName("txtVremeAutoPrinta");
  m_time->setGeometry(twipsRect(120, 240, 975, 375));
  m_time->setMaxLength(TimeFieldLength);
  m_time->setAlignment(Qt::AlignCenter);
  m_time->setFont(sansFont(13.5));
  m_time->installEventFilter(this);
  // Gives the field its first colour; setFields() never touches it, so loading or saving leaves
  // the flag's colour alone.
  setAutoPrintDone(false);
  makeLabel(timeFrame, "Label1", "Examples: 06:30 15:00 23:55 etc. If it is empty then there is no auto-printing!",
            twipsRect(1200, 240, 5175, 375));

  CaptionFrame* periodFrame = makeFrame(this, "Select Sampling Time (in seconds):", twipsRect(105, 2625, 6495, 735));
  m_sTimeLabel = new QLabel("0", periodFrame);
  m_sTimeLabel->setObjectName("lblSTime");
  m_sTimeLabel->setGeometry(twipsRect(120, 240, 975, 375));
  m_sTimeLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_sTimeLabel->setAlignment(Qt::AlignCenter);
  m_sTimeLabel->setFont(sansFont(13.5));
  m_sTime = new QScrollBar(Qt::Horizontal, periodFrame);
  m_sTime->setObjectName("HScrollSTime");
  m_sTime->setGeometry(twipsRect(1320, 240, 1935, 375));
  m_sTime->setRange(0, SettingsEditor::MaxSTime);
  m_sTime->setSingleStep(1);
  m_sTime->setPageStep(60);
  // Follows the bar while it is dragged, but is not called when a value is set that the bar
  // already has.
  connect(m_sTime, &QScrollBar::valueChanged, m_sTimeLabel, [this](int value) { m_sTimeLabel->setNum(value); });
  makeLabel(periodFrame, "Label2",
            " The range is from 10 to 7200 seconds. If it is zero then there is no sampling (stopped)!",
            twipsRect(3360, 240, 3015, 375));

  auto* save = new QPushButton("Save - Close", this);
  save->setObjectName("C_SaveSettings");
  save->setGeometry(twipsRect(1560, 3570, 3375, 495));
  connect(save, &QPushButton::clicked, this, &SettingsWindow::saveClose);

  // Comes last, since it writes to every field made above.
  setFields(m_editor.load());
}

// Changes one role in a copy of the field's own palette, so the text and selection colours stay as
// they are.
void SettingsWindow::setAutoPrintDone(bool done) {
  QPalette p = m_time->palette();
  p.setColor(QPalette::Base, fromBgr(done ? Colours::AutoPrintDone : Colours::White));
  m_time->setPalette(p);
}

// Takes the entries as they stand, without checking them: the time may be empty or half typed.
SettingsFields SettingsWindow::fields() const {
  SettingsFields f;
  // The text box keeps line breaks as LF; the settings hold them as CR LF.
  f.legend = m_legend->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  f.autoPrintTime = m_time->text();
  f.sTime = m_sTime->value();
  for (int i = 0; i < 4; ++i) f.naziv[i] = m_naziv[i]->text();
  return f;
}

// The reverse of fields(): a legend held as "A", CR LF, "B" goes into the box with a plain LF
// between the two.
void SettingsWindow::setFields(const SettingsFields& f) {
  QString legend = f.legend;
  m_legend->setPlainText(legend.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // Set directly because the bar signals only a change. It goes before the bar, so that if the bar
  // limits the number and moves, its signal puts the limited one here.
  m_sTimeLabel->setNum(f.sTime);
  m_sTime->setValue(f.sTime);
  m_time->setText(f.autoPrintTime);
  for (int i = 0; i < 4; ++i) m_naziv[i]->setText(f.naziv[i]);
}

void SettingsWindow::saveClose() {
  SettingsFields f = fields();
  const SettingsEditor::SaveOutcome outcome = m_editor.saveClose(f);
  // The window stays open with the entries as typed, ready to be corrected.
  if (outcome == SettingsEditor::SaveOutcome::InputError) return;
  setFields(f);
  if (outcome == SettingsEditor::SaveOutcome::Saved) {
    // Not close(), which would run closeEvent() and delete the window along with its entries.
    hide();
    emit saved();
  }
}

// Placed at the first showing only; when shown again after a save, the window stays where the user
// moved it.
void SettingsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_centred) return;
  m_centred = true;
  placeOnScreen(this);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
  // Reached through a close, never through a save, which only hides the window.
  m_editor.closeBox();
  event->accept();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
  // A double click empties the time field; its colour, the flag's, stays.
  if (watched == m_time && event->type() == QEvent::MouseButtonDblClick) {
    m_time->clear();
    // Stops the event here; the line edit would otherwise handle the double click as a selection.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
