#pragma once

#include "platform/pagesource.h"
#include "print/printviewcontrol.h"

#include <QRect>
#include <QWidget>

class ChartWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// The print view frmAutoPrintGraf1: a window that exists only to be printed
// as one page. It is hidden except while a print job runs, and is written
// into while hidden: the graph view loads its chart chtPrintGraf1 and its
// file label Label2, the settings its legend line, the print job its header
// Label1. Elements keep their design places; the page is the design area
// scaled to fit the paper, drawn as vectors (text as text).
class PrintView : public QWidget, public PrintViewControl, public PageSource {
  Q_OBJECT

public:
  // The view's size at the design scale.
  static QSize designSize();

  explicit PrintView(QWidget* parent = nullptr);

  void setHeaderText(const QString& text) override;
  void setViewEnabled(bool enabled) override;
  void showView() override;
  void hideView() override;

  // Label2: " File:" followed by the path of the file shown.
  void setFileLabel(const QString& text);
  // txtLegendaPrintGrafa: LegendaGraf(1).
  void setLegendText(const QString& text);
  ChartWidget& chtPrintGraf1() { return *m_chart; }

  bool paintPage(QPaintDevice& device) override;

signals:
  // The hidden command button C_Print was clicked: run the print job.
  void printCommand();

private:
  QLabel* m_label1;
  QLabel* m_label2;
  ChartWidget* m_chart;
  QLineEdit* m_legend;
  QPushButton* m_print;
};
