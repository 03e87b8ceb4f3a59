#include "ui/printview.h"

#include "platform/bgr.h"
#include "platform/chartwidget.h"
#include "ui/twips.h"
#include "ui/uifonts.h"
#include "ui/windowplacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr int PrintViewWidth = 16005;  // twips
constexpr int PrintViewHeight = 12525;
constexpr double PageDpi = 96.0;  // the resolution the page is drawn at
constexpr BgrColour PrintButtonGreen = 0x00C000;
constexpr double LabelPoints = 8.25;
constexpr int LegendTextMargin = 2;  // pixels, as a borderless text box insets its text

// Place of an element, in twips.
struct Place {
  int left, top, width, height;
  QRect onScreen() const { return twipsRect(left, top, width, height); }
  QRectF onPage() const {
    return QRectF(twipsAt(left, PageDpi), twipsAt(top, PageDpi), twipsAt(width, PageDpi),
                  twipsAt(height, PageDpi));
  }
};

constexpr Place Label1Place{0, 0, 4800, 255};
constexpr Place Label2Place{4800, 0, 10680, 255};
constexpr Place ChartPlace{0, 240, 15435, 11295};
constexpr Place LegendPlace{120, 11160, 15255, 285};
constexpr Place PrintButtonPlace{1440, 960, 1275, 435};

void setBackground(QWidget* widget, BgrColour colour, QPalette::ColorRole role) {
  QPalette palette = widget->palette();
  palette.setColor(role, fromBgr(colour));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QLabel* makeLabel(QWidget* parent, const char* name, const Place& place) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place.onScreen());
  label->setFont(sansFont(LabelPoints, true));
  setBackground(label, Colours::LightGrey, QPalette::Window);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, fromBgr(Colours::Black));
  label->setPalette(palette);
  return label;
}

// A control's font at the page's size: the page keeps its design size on a
// screen where the windows are drawn smaller.
QFont pageFont(const QFont& shown) {
  QFont font(shown);
  font.setPointSizeF(LabelPoints);
  return font;
}

void paintLabel(QPainter& painter, const QLabel& label, const QRectF& place) {
  painter.fillRect(place, label.palette().color(QPalette::Window));
  painter.setFont(pageFont(label.font()));
  painter.setPen(label.palette().color(QPalette::WindowText));
  painter.drawText(place, int(label.alignment()), label.text());
}
}  // namespace

QSize PrintView::designSize() { return QSize(designTwips(PrintViewWidth), designTwips(PrintViewHeight)); }

PrintView::PrintView(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmAutoPrintGraf1"));
  setWindowTitle(QStringLiteral("Zbirni:"));
  resize(twips(PrintViewWidth), twips(PrintViewHeight));
  setBackground(this, Colours::White, QPalette::Window);

  // Made in drawing order: the labels and the legend line lie over the
  // chart's edges, on screen as on the page.
  m_chart = new ChartWidget(ChartLook::print(), this);
  m_chart->setObjectName(QStringLiteral("chtPrintGraf1"));
  // Loaded after every log line, drawn only for a page or while shown.
  m_chart->setDrawnOnRequest(true);
  m_chart->setGeometry(ChartPlace.onScreen());
  // The legend line lies over the foot of the chart: the time labels stand
  // above it, not under it. The chart is drawn on the page at PageDpi.
  const int legendOverlap = ChartPlace.top + ChartPlace.height - LegendPlace.top;
  m_chart->setFootRoom(twipsAt(legendOverlap, PageDpi));
  // The header labels lie over its head: the value labels stand below them.
  m_chart->setHeadRoom(twipsAt(Label1Place.top + Label1Place.height - ChartPlace.top, PageDpi));

  m_label1 = makeLabel(this, "Label1", Label1Place);
  m_label2 = makeLabel(this, "Label2", Label2Place);

  m_legend = new QLineEdit(QStringLiteral("TextLegenda"), this);
  m_legend->setObjectName(QStringLiteral("txtLegendaPrintGrafa"));
  m_legend->setGeometry(LegendPlace.onScreen());
  m_legend->setFrame(false);
  m_legend->setFont(sansFont(LabelPoints, true));
  QPalette legendPalette = m_legend->palette();
  legendPalette.setColor(QPalette::Base, fromBgr(Colours::White));
  legendPalette.setColor(QPalette::Text, fromBgr(Colours::Black));
  m_legend->setPalette(legendPalette);

  m_print = new QPushButton(QStringLiteral("STAMPAJ"), this);
  m_print->setObjectName(QStringLiteral("C_Print"));
  m_print->setGeometry(PrintButtonPlace.onScreen());
  m_print->setFont(sansFont(LabelPoints, true));
  setBackground(m_print, PrintButtonGreen, QPalette::Button);
  m_print->setVisible(false);
  connect(m_print, &QPushButton::clicked, this, &PrintView::printCommand);
}

void PrintView::setHeaderText(const QString& text) { m_label1->setText(text); }

void PrintView::setViewEnabled(bool enabled) { setEnabled(enabled); }

void PrintView::showView() {
  m_chart->setDrawnOnRequest(false);  // on the screen, the chart follows every load
  // On the screen as it is, where no window manager maximises it.
  placeOnScreen(this);
  showMaximized();
  raise();
  activateWindow();
}

void PrintView::hideView() {
  hide();
  m_chart->setDrawnOnRequest(true);
}

void PrintView::setFileLabel(const QString& text) { m_label2->setText(text); }

void PrintView::setLegendText(const QString& text) { m_legend->setText(text); }

bool PrintView::paintPage(QPaintDevice& device) {
  QCPPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);

  // The design area, scaled to fit and centred; the rest of a larger
  // window is blank and is left out.
  const QSizeF design(twipsAt(PrintViewWidth, PageDpi), twipsAt(PrintViewHeight, PageDpi));
  const double scale =
      std::min(device.width() / design.width(), device.height() / design.height());
  painter.translate((device.width() - design.width() * scale) / 2,
                    (device.height() - design.height() * scale) / 2);
  painter.scale(scale, scale);
  painter.fillRect(QRectF(QPointF(0, 0), design), palette().color(QPalette::Window));

  const QRectF chart = ChartPlace.onPage();
  m_chart->drawPending();
  painter.save();
  painter.translate(chart.topLeft());
  painter.setClipRect(QRectF(QPointF(0, 0), chart.size()));
  m_chart->toPainter(&painter, int(chart.width()), int(chart.height()));
  painter.restore();

  paintLabel(painter, *m_label1, Label1Place.onPage());
  paintLabel(painter, *m_label2, Label2Place.onPage());

  const QRectF legend = LegendPlace.onPage();
  painter.fillRect(legend, m_legend->palette().color(QPalette::Base));
  painter.setFont(pageFont(m_legend->font()));
  painter.setPen(m_legend->palette().color(QPalette::Text));
  painter.drawText(legend.adjusted(LegendTextMargin, 0, -LegendTextMargin, 0),
                   int(Qt::AlignLeft | Qt::AlignVCenter), m_legend->text());
  return painter.end();
}
