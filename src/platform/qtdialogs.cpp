#include "platform/qtdialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

namespace {
// Wide enough for the name, size, type and date columns of the file list.
constexpr int OpenDialogWidth = 860;
constexpr int OpenDialogHeight = 480;
const QString ChooseCaption = QStringLiteral("&Choose");
}  // namespace

QtDialogs::QtDialogs(QPrinter& printer, QWidget* parent) : m_printer(printer), m_parent(parent) {}

QWidget* QtDialogs::owner() const {
  // A box stands over the window the operator is working in (the settings
  // window, while it holds the main window disabled), not behind it. A box
  // over a disabled window would be disabled with it.
  QWidget* active = QApplication::activeWindow();
  if (active && active->isEnabled()) return active;
  if (m_parent && m_parent->isEnabled()) return m_parent;
  return nullptr;
}

int QtDialogs::runModal(QDialog& dialog) {
  const QPointer<QWidget> returnTo = dialog.parentWidget();
  const int result = dialog.exec();
  // The window the box stood over is the one that takes input again.
  if (returnTo && returnTo->isVisible()) {
    returnTo->raise();
    returnTo->activateWindow();
  }
  return result;
}

bool QtDialogs::askYesNo(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner());
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return runModal(box) == QMessageBox::Yes;
}

void QtDialogs::warn(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner());
  runModal(box);
}

QString QtDialogs::openFile(const QString& title, const QString& startFolder,
                            const QString& filter) {
  QFileDialog dialog(owner(), title, startFolder, fileDialogFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setViewMode(QFileDialog::Detail);
  QSize size(OpenDialogWidth, OpenDialogHeight);
  if (const QScreen* screen = dialog.screen())
    size = size.boundedTo(screen->availableGeometry().size());
  dialog.resize(size);
  if (runModal(dialog) != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

bool QtDialogs::choosePrinter() {
  QPrintDialog dialog(&m_printer, owner());
  // The dialog only chooses where later pages go; nothing is printed when it
  // closes, so its accept button does not say "Print".
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly))
    if (QPushButton* accept = buttons->button(QDialogButtonBox::Ok)) accept->setText(ChooseCaption);
  return runModal(dialog) == QDialog::Accepted;
}

QString QtDialogs::fileDialogFilter(const QString& filter) {
  if (!filter.contains(QLatin1Char('|'))) return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString& description = parts.at(i);
    const QString pattern = i + 1 < parts.size() ? parts.at(i + 1) : QString();
    // Qt reads the patterns from the parentheses of the description.
    if (pattern.isEmpty() || description.contains(QLatin1Char('(') + pattern + QLatin1Char(')')))
      entries.append(description);
    else
      entries.append(description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}
