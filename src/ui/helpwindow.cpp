#include "ui/helpwindow.h"

#include "ui/helptext.h"
#include "ui/twips.h"
#include "ui/uifonts.h"
#include "ui/windowplacement.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int HelpWidth = 13170;
constexpr int HelpHeight = 9660;
}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("frmHelp");
  setWindowTitle("Help:");
  setAttribute(Qt::WA_DeleteOnClose);
  // The frame alone decides when the program ends.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(sansFont(8.25));
  resize(twips(HelpWidth), twips(HelpHeight));

  m_text = new QPlainTextEdit(this);
  m_text->setObjectName("Text1");
  m_text->setGeometry(twipsRect(120, 120, 12975, 8655));
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The text box shows lines; the stored text ends each of them with CR LF.
  m_text->setPlainText(helpText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

  auto* close = new QPushButton("Close", this);
  close->setObjectName("Command1");
  close->setGeometry(twipsRect(10800, 9000, 2175, 495));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
}

HelpWindow* HelpWindow::open(QPointer<HelpWindow>& slot) {
  if (!slot) {
    const LayoutScale scale(
        ScreenFit::scaleFor(QSize(designTwips(HelpWidth), designTwips(HelpHeight))));
    slot = new HelpWindow;
    // On the screen as it is, where no window manager maximises it.
    placeOnScreen(slot);
  }
  slot->showMaximized();
  slot->raise();
  slot->activateWindow();
  return slot;
}
