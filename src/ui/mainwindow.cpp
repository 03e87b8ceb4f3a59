#include "ui/mainwindow.h"

#include "platform/bgr.h"
#include "ui/graphwindow.h"
#include "ui/twips.h"
#include "ui/uifonts.h"
#include "ui/windowplacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
constexpr int ClientWidth = 19515;
constexpr int ClientHeight = 10650;
constexpr int StatusStripHeight = 270;
constexpr int StatusTextIndent = 6;  // pixels between the strip's left edge and its text

// A black tile with a small chart of the four values in their readout colours.
QIcon frameIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::black);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  p.drawRect(1, 1, 29, 29);
  const QColor colours[] = {Qt::red, Qt::cyan, Qt::yellow, Qt::green};
  for (int k = 0; k < 4; ++k) {
    p.setPen(QPen(colours[k], 2));
    const int base = 8 + k * 6;
    p.drawPolyline(QPolygon({QPoint(4, base + 2), QPoint(12, base - 2), QPoint(20, base + 1), QPoint(28, base - 3)}));
  }
  return QIcon(pixmap);
}
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmMain");
  setWindowIcon(frameIcon());

  auto* central = new QWidget(this);
  central->setAutoFillBackground(true);
  QPalette black = central->palette();
  black.setColor(QPalette::Window, Qt::black);
  central->setPalette(black);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_clientArea = new QWidget(central);
  m_clientArea->setObjectName("clientArea");
  layout->addWidget(m_clientArea, 1);

  m_statusStrip = new QLabel(central);
  m_statusStrip->setObjectName("sbStatusBar");
  m_statusStrip->setFixedHeight(twips(StatusStripHeight));
  m_statusStrip->setAutoFillBackground(true);
  m_statusStrip->setFont(sansFont(8.25));
  m_statusStrip->setIndent(StatusTextIndent);
  m_statusStrip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_statusStrip->setTextFormat(Qt::PlainText);
  QPalette face = m_statusStrip->palette();
  face.setColor(QPalette::Window, fromBgr(Colours::ButtonFace));
  face.setColor(QPalette::WindowText, fromBgr(Colours::Black));
  m_statusStrip->setPalette(face);
  m_statusStrip->installEventFilter(this);
  layout->addWidget(m_statusStrip);

  setCentralWidget(central);
  buildMenus();

  const QSize client(twips(ClientWidth), twips(ClientHeight));
  resize(client.width(), client.height() + menuBar()->sizeHint().height());
}

QSize MainWindow::designSize() {
  // The menu bar is drawn in the system's font at every scale; one menu gives its height.
  QMenuBar bar;
  bar.addMenu(QStringLiteral("Settings"));
  return QSize(designTwips(ClientWidth), designTwips(ClientHeight) + bar.sizeHint().height());
}

void MainWindow::setProgramName(const QString& programName) {
  setWindowTitle(QStringLiteral("KelvoraS: ") + programName);
}

void MainWindow::placeChildren(QWidget* panel, QWidget* graph) {
  if (graph) {
    graph->setParent(m_clientArea);
    graph->move(twips(0), twips(2060));
    graph->show();
  }
  if (panel) {
    panel->setParent(m_clientArea);
    panel->move(twips(50), twips(0));
    panel->show();
    // The panel's lowest line, its user label, reaches below the graph's top
    // edge: the panel lies above the graph, and the graph's chart begins
    // below the panel.
    panel->raise();
  }
  if (auto* graf = qobject_cast<GraphWindow*>(graph); graf && panel) {
    graf->setCoveredTop(panel->geometry().bottom() + 1 - graf->y());
  }
}

void MainWindow::setStatusText(const QString& text) {
  m_statusText = text;
  showStatusText();
}

void MainWindow::showStatusText() {
  const int room = m_statusStrip->contentsRect().width() - 2 * StatusTextIndent;
  const QString shown = m_statusStrip->fontMetrics().elidedText(m_statusText, Qt::ElideMiddle, room);
  m_statusStrip->setText(shown);
  m_statusStrip->setToolTip(shown == m_statusText ? QString() : m_statusText);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The strip's width is known once the layout has sized it.
  if (watched == m_statusStrip && event->type() == QEvent::Resize) showStatusText();
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // While a window holds the frame disabled, the frame's close box does not
  // end the program: that window is where the operator has to answer.
  if (!isEnabled()) {
    event->ignore();
    emit closeRefused();
    return;
  }
  QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (m_placed) return;
  m_placed = true;
  placeOnScreen(this);
}

QMenu* MainWindow::addNamedMenu(const QString& objectName, const QString& title) {
  QMenu* menu = menuBar()->addMenu(title);
  menu->setObjectName(objectName);
  return menu;
}

QAction* MainWindow::addItem(QMenu* menu, const QString& objectName, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(objectName);
  return action;
}

void MainWindow::addSeparator(QMenu* menu, const QString& objectName) {
  QAction* separator = menu->addSeparator();
  separator->setObjectName(objectName);
}

void MainWindow::buildMenus() {
  QMenu* settings = addNamedMenu("mnuPodesavanja", "Settings");
  // The menu ends in a separator; keep it drawn rather than collapsed.
  settings->setSeparatorsCollapsible(false);
  connect(addItem(settings, "mnuPodesavanjaOcitavanje", "Basic"), &QAction::triggered, this,
          &MainWindow::basicRequested);
  addSeparator(settings, "mnuPodesavanjaBar0");
  connect(addItem(settings, "mnuPodesavanjaPanel1", "Panel1"), &QAction::triggered, this,
          &MainWindow::panel1Requested);
  // Only one panel is supported; its three siblings stay unavailable.
  for (int k = 2; k <= 4; ++k)
    addItem(settings, QStringLiteral("mnuPodesavanjaPanel%1").arg(k), QStringLiteral("Panel%1").arg(k))
        ->setEnabled(false);
  addSeparator(settings, "mnuPodesavanjaBar2");
  connect(addItem(settings, "mnuPodesavanjaPrintera", "Printer"), &QAction::triggered, this,
          &MainWindow::printerRequested);
  addSeparator(settings, "mnuTimerBar0");

  QMenu* help = addNamedMenu("mnuHelp", "Help");
  connect(addItem(help, "mnuHelpHelp1", "Help1"), &QAction::triggered, this, &MainWindow::help1Requested);

  QMenu* timer = addNamedMenu("mnuTimer", "Timer");
  connect(addItem(timer, "mnuStartTimer", "Start"), &QAction::triggered, this, &MainWindow::startRequested);
  connect(addItem(timer, "mnuStopTimer", "Stop"), &QAction::triggered, this, &MainWindow::stopRequested);

  QMenu* graph = addNamedMenu("mnuGraph", "Graph");
  connect(addItem(graph, "mnuViewSaved", "View saved"), &QAction::triggered, this,
          &MainWindow::viewSavedRequested);
  connect(addItem(graph, "mnuPrintGraph", "Print Graph"), &QAction::triggered, this,
          &MainWindow::printGraphRequested);
}
