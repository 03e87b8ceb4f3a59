#include "platform/qtdialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

QtDialogs::QtDialogs(QPrinter& printer, QWidget* parent) : m_printer(printer), m_parent(parent) {}

bool QtDialogs::askYesNo(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                  m_parent);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::warn(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, m_parent);
  box.exec();
}

QString QtDialogs::openFile(const QString& title, const QString& startFolder,
                            const QString& filter) {
  return QFileDialog::getOpenFileName(m_parent, title, startFolder, fileDialogFilter(filter));
}

bool QtDialogs::choosePrinter() {
  QPrintDialog dialog(&m_printer, m_parent);
  return dialog.exec() == QDialog::Accepted;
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
