#pragma once

#include "core/grafdata.h"
#include "graph/chart.h"
#include "graph/chartlook.h"
#include "graph/timestretches.h"

#include <QSharedPointer>
#include <qcustomplot.h>

class QCPAxisTickerFixed;
class TimeTicker;

// A chart of a log matrix on a time axis: each row at its time of day
// (minutes since midnight as x, labelled "hh:mm" at whole hours or other
// whole stretches, TimeTicker), one line per value column in the look's
// colours. The axis spans the rows' times. No line crosses an outage, and
// rows after the clock was set back draw over the earlier ones at their own
// times (TimeStretches). Empty cells are gaps. Lines draw with adaptive
// sampling, and a file longer than a few days gives the chart only the
// points that sampling would draw (SeriesPoints), so a million rows draw
// about as fast as a day and take a few megabytes.
//
// The value axis runs between whole steps with a label at each (ValueScale).
// Controls that lie over the chart's foot get a strip kept free of the plot
// and its labels (setFootRoom); above the plot the chart keeps only half a
// value label's height, so that the top label shows whole, below whatever
// covers the chart's head (setHeadRoom).
//
// Setting data or the row count asks for a replot on the next pass of the
// event loop; rendering the chart to a painter or PDF draws it afresh. A
// chart drawn on request (the print view's, shown on paper far less often
// than its data changes) keeps the data set and makes its lines from them
// only when drawPending() asks.
class ChartWidget : public QCustomPlot, public Chart {
  Q_OBJECT

public:
  explicit ChartWidget(const ChartLook& look, QWidget* parent = nullptr);
  ~ChartWidget() override;

  void setData(const GrafData& data) override;
  void setWindow(const GrafData& rows, double usualSpacing) override;
  int rowCount() const override { return m_data.rowCount(); }
  void setRowCount(int rows) override;

  // Whether the lines wait for drawPending(); off by default.
  void setDrawnOnRequest(bool onRequest);
  // Makes the lines from the data set since they were last made.
  void drawPending();

  // Keeps the lowest `pixels` of the chart free: the plot and its time
  // labels end above them.
  void setFootRoom(int pixels);
  // Keeps the highest `pixels` of the chart free: the plot and its value
  // labels start below them.
  void setHeadRoom(int pixels);

  const GrafData& shownData() const { return m_data; }
  const ChartLook& look() const { return m_look; }
  const TimeStretches& times() const { return m_times; }
  TimeTicker& timeTicker() const { return *m_ticker; }

  // The runs drawn as separate lines (one graph per value column each): a
  // run of stretches in time order ends where the clock was set back. A
  // file set back more often than this draws its later runs as one.
  static constexpr int MaxRuns = 24;

private:
  void applyLook();
  void applyHeadRoom();
  void showData();  // now, or when asked for a chart drawn on request
  void makeLines();
  void styleSeries(QCPGraph* graph, int col) const;

  ChartLook m_look;
  GrafData m_data;
  TimeStretches m_times;
  std::optional<double> m_usualSpacing;  // a window's: the whole log's
  QSharedPointer<TimeTicker> m_ticker;
  QSharedPointer<QCPAxisTickerFixed> m_valueTicker;
  int m_basePadding;  // of the time axis, below its labels
  int m_headRoom = 0;
  bool m_drawnOnRequest = false;
  bool m_pending = false;  // data set that the lines do not show yet
};
