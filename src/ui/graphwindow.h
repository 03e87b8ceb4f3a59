#pragma once

#include <QWidget>

class ChartWidget;
class GraphView;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

// The graph window Graf1: the chart chtGraf1 filling a black window, the
// legend box and the two scroll bars over its lower edge (the chart's plot
// and time labels end above them), and hidden
// controls that the rest of the program uses as commands and state. It shows
// the graph view's state and forwards the operator's input to it; the graph
// view decides what happens.
class GraphWindow : public QWidget {
  Q_OBJECT

public:
  explicit GraphWindow(QWidget* parent = nullptr);

  ChartWidget& chtGraf1() const { return *m_chart; }

  // Connects the window to its logic and shows the logic's state.
  void setView(GraphView& view);

  void setLegendText(const QString& text);  // txtLegendaGraf

  // The window's top `pixels` rows lie under another window: the chart's
  // plot and value labels start below them.
  void setCoveredTop(int pixels);

signals:
  void printRequested();  // the Click of the hidden C_PrintGraf

private:
  void keepChartAboveOverlays();
  void buildHiddenControls();
  void showFileLabels(const QString& label1, const QString& labelGrafSet3);
  void showScrollRange(int minimum, int maximum, int value);

  GraphView* m_view = nullptr;
  ChartWidget* m_chart = nullptr;
  QPlainTextEdit* m_legend = nullptr;
  QScrollBar* m_hScroll = nullptr;
  QScrollBar* m_vScroll = nullptr;
  QPushButton* m_liveRefresh = nullptr;  // C_GrafUpisTrenutni
  QPushButton* m_openSaved = nullptr;    // C_GrafUpias
  QPushButton* m_print = nullptr;        // C_PrintGraf
  QFrame* m_frameGraf = nullptr;
  QLabel* m_labelGrafSet2 = nullptr;
  QLabel* m_label1 = nullptr;
  QLabel* m_labelGrafSet3 = nullptr;
};
