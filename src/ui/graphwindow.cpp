/*
 * Lays out a fixed-size window by hand, with a legend box and two scroll bars over the chart's
 * lower edge, and some hidden buttons and labels. The constructor needs no GraphView, but the bars
 * and the two graph buttons do nothing until setView connects them. From then on moves and clicks
 * reach the view as signals, and its new ranges and file labels come back to be shown. Values
 * written to a connected bar go in with its signals blocked, so they do not return as moves.
 */
#include "ui/graphwindow.h"

#include "graph/chartlook.h"
#include "graph/graphview.h"
#include "platform/bgr.h"
#include "platform/chartwidget.h"
#include "ui/scrollbarstyle.h"
#include "ui/twips.h"
#include "ui/uifonts.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace {
constexpr int GraphWidth = 19395;
constexpr int GraphHeight = 7800;
// Read as 0xBBGGRR: blue C0, green and red FF, which is a pale yellow.
constexpr BgrColour LegendText = 0xC0FFFF;
constexpr int FootGap = 2;  // pixels between the time labels and the controls below them

// The caller names the roles because a text box paints with Text and Base, a plain widget with
// WindowText and Window.
void setColours(QWidget* w, QPalette::ColorRole textRole, BgrColour text,
                QPalette::ColorRole backgroundRole, BgrColour background) {
  QPalette p = w->palette();
  p.setColor(textRole, fromBgr(text));
  p.setColor(backgroundRole, fromBgr(background));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QScrollBar* makeScrollBar(QWidget* parent, const QString& name, Qt::Orientation orientation,
                          const QRect& place, int minimum, int maximum, int largeStep, int smallStep,
                          int value) {
  auto* bar = new QScrollBar(orientation, parent);
  bar->setObjectName(name);
  bar->setGeometry(place);
  // Before the value: a new bar runs from 0 to 99, and setValue clamps to the range of the moment.
  bar->setRange(minimum, maximum);
  bar->setPageStep(largeStep);
  bar->setSingleStep(smallStep);
  bar->setValue(value);
  return bar;
}

QPushButton* makeHiddenButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->hide();
  return button;
}

// Does not hide the label itself; it stays out of sight because its parent frame is hidden.
QLabel* makeHiddenLabel(QWidget* parent, const QString& name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}
}  // namespace

GraphWindow::GraphWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Graf1"));
  setWindowTitle(QStringLiteral("Graf1"));
  setFixedSize(twips(GraphWidth), twips(GraphHeight));
  setColours(this, QPalette::WindowText, Colours::White, QPalette::Window, Colours::Black);

  m_chart = new ChartWidget(ChartLook::screen(), this);
  m_chart->setObjectName(QStringLiteral("chtGraf1"));
  m_chart->setGeometry(twipsRect(0, 0, 19305, 8205));

  // The legend box and the scroll bars lie over the chart's lower edge.
  m_legend = new QPlainTextEdit(this);
  m_legend->setObjectName(QStringLiteral("txtLegendaGraf"));
  m_legend->setGeometry(twipsRect(600, 7440, 10920, 255));
  m_legend->setFrameShape(QFrame::NoFrame);
  m_legend->setFont(sansFont(8.25, true));
  m_legend->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_legend->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The default margin of 4 pixels on every side would take 8 of the box's height, which at 15
  // twips to the pixel is only 17.
  m_legend->document()->setDocumentMargin(0);
  // Shows the legend only: no caret, no typing, no focus.
  m_legend->setReadOnly(true);
  // After setReadOnly, which sets these flags itself and would leave the text selectable by mouse.
  m_legend->setTextInteractionFlags(Qt::NoTextInteraction);
  m_legend->setFocusPolicy(Qt::NoFocus);
  m_legend->viewport()->setCursor(Qt::ArrowCursor);
  setColours(m_legend, QPalette::Text, LegendText, QPalette::Base, Colours::Black);

  m_hScroll = makeScrollBar(this, QStringLiteral("HScroll1"), Qt::Horizontal,
                            twipsRect(15330, 7350, 1185, 180), GraphView::HScrollMinimum,
                            GraphView::HScrollInitialMaximum, GraphView::HScrollLargeStep,
                            GraphView::HScrollSmallStep, GraphView::HScrollInitialValue);
  m_vScroll = makeScrollBar(this, QStringLiteral("VScroll1"), Qt::Vertical,
                            twipsRect(16695, 6825, 195, 750), GraphView::VScrollMinimum,
                            GraphView::VScrollMaximum, GraphView::VScrollLargeStep,
                            GraphView::VScrollSmallStep, GraphView::VScrollInitialValue);
  auto* barStyle = new ScrollBarStyle(this);
  barStyle->apply(*m_hScroll);
  barStyle->apply(*m_vScroll);
  keepChartAboveOverlays();
  buildHiddenControls();
}

// The plot and its time labels end above the highest of the controls that
// lie over the chart's lower edge, so none of them hides a value or a label.
void GraphWindow::keepChartAboveOverlays() {
  const int overlaysTop = std::min({m_legend->geometry().top(), m_hScroll->geometry().top(),
                                    m_vScroll->geometry().top()});
  // Counted up from the chart's bottom edge, which lies below the window's; bottom() is the last
  // row inside, hence the + 1. At 15 twips to the pixel the chart ends at 547 and the highest
  // control, the vertical bar, starts at 455: 547 - 455 + 2 = 94 pixels.
  m_chart->setFootRoom(m_chart->geometry().bottom() + 1 - overlaysTop + FootGap);
}

// The argument counts from the window's top, the head room from the chart's, so the chart's own
// offset comes off.
void GraphWindow::setCoveredTop(int pixels) { m_chart->setHeadRoom(pixels - m_chart->y()); }

void GraphWindow::buildHiddenControls() {
  m_liveRefresh = makeHiddenButton(this, QStringLiteral("C_GrafUpisTrenutni"), QString());
  m_openSaved = makeHiddenButton(this, QStringLiteral("C_GrafUpias"), QString());
  m_print = makeHiddenButton(this, QStringLiteral("C_PrintGraf"), QStringLiteral("Print"));
  connect(m_print, &QPushButton::clicked, this, &GraphWindow::printRequested);

  m_frameGraf = new QFrame(this);
  m_frameGraf->setObjectName(QStringLiteral("FrameGraf"));
  m_labelGrafSet2 = makeHiddenLabel(m_frameGraf, QStringLiteral("LabelGrafSet2"), QStringLiteral("4"));
  m_label1 = makeHiddenLabel(m_frameGraf, QStringLiteral("Label1"), QString());
  m_labelGrafSet3 = makeHiddenLabel(m_frameGraf, QStringLiteral("LabelGrafSet3"), QString());
  m_frameGraf->hide();
}

// Call it once: connections add up, so a second call with the same view would run each click's
// command twice.
void GraphWindow::setView(GraphView& view) {
  m_view = &view;
  connect(m_liveRefresh, &QPushButton::clicked, &view, &GraphView::C_GrafUpisTrenutni);
  connect(m_openSaved, &QPushButton::clicked, &view, &GraphView::C_GrafUpias);
  connect(m_hScroll, &QScrollBar::valueChanged, &view, &GraphView::HScroll1_Change);
  connect(m_vScroll, &QScrollBar::valueChanged, &view, &GraphView::setVScroll1);
  connect(&view, &GraphView::scrollRangeChanged, this, &GraphWindow::showScrollRange);
  connect(&view, &GraphView::fileLabelsChanged, this, &GraphWindow::showFileLabels);

  m_labelGrafSet2->setText(view.LabelGrafSet2());
  showFileLabels(view.Label1(), view.LabelGrafSet3());
  showScrollRange(GraphView::HScrollMinimum, view.hScrollMaximum(), view.hScrollValue());
  const QSignalBlocker blocker(m_vScroll);
  m_vScroll->setValue(view.vScrollValue());
}

void GraphWindow::setLegendText(const QString& text) { m_legend->setPlainText(text); }

void GraphWindow::showFileLabels(const QString& label1, const QString& labelGrafSet3) {
  m_label1->setText(label1);
  m_labelGrafSet3->setText(labelGrafSet3);
}

// The logic set the range: mirrored without raising another Change.
void GraphWindow::showScrollRange(int minimum, int maximum, int value) {
  // Stands before setRange, since narrowing the range can move the value too: a bar at 80 cut to a
  // maximum of 50 drops to 50 and would report it.
  const QSignalBlocker blocker(m_hScroll);
  m_hScroll->setRange(minimum, maximum);
  m_hScroll->setValue(value);
}
