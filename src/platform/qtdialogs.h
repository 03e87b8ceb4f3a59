#pragma once

#include "core/dialogs.h"

#include <QPointer>

class QDialog;
class QPrinter;
class QWidget;

// The operator's dialogs as Qt boxes, over the window that is active when
// they are asked for (the main window when none is), which is active again
// when they close.
class QtDialogs : public Dialogs {
public:
  // printer: the printer that the page printer prints on; the printer
  // dialog sets it up.
  explicit QtDialogs(QPrinter& printer, QWidget* parent = nullptr);
  void setParentWindow(QWidget* parent) { m_parent = parent; }

  bool askYesNo(const QString& title, const QString& text) override;
  void warn(const QString& title, const QString& text) override;
  QString openFile(const QString& title, const QString& startFolder,
                   const QString& filter) override;
  bool choosePrinter() override;

  // A filter given as "description|pattern" pairs ("txt Files (*.txt)|*.txt")
  // in the form Qt's file dialog reads ("txt Files (*.txt)"); a filter
  // without '|' is taken as it is.
  static QString fileDialogFilter(const QString& filter);

private:
  QWidget* owner() const;
  static int runModal(QDialog& dialog);

  QPrinter& m_printer;
  QPointer<QWidget> m_parent;
};
