#pragma once

#include "core/grafdata.h"
#include "graph/chart.h"
#include "graph/chartlook.h"

#include <QSharedPointer>
#include <qcustomplot.h>

class QCPAxisTickerFixed;
class RowLabelTicker;

// A chart of a log matrix: one category per row (the row index as x, labelled
// by the row's time text), one line per value column in the look's colours.
// Empty cells are gaps. Lines draw with adaptive sampling, and a file longer
// than a few days gives the chart only the points that sampling would draw
// (SeriesPoints), so a million rows draw about as fast as a day and take a
// few megabytes.
//
// The value axis runs between whole steps with a label at each (ValueScale).
// Controls that lie over the chart's foot get a strip kept free of the plot
// and its labels (setFootRoom); above the plot the chart keeps only half a
// value label's height, so that the top label shows whole, below whatever
// covers the chart's head (setHeadRoom).
//
// Setting data or the row count asks for a replot on the next pass of the
// event loop; rendering the chart to a painter or PDF draws it afresh.
class ChartWidget : public QCustomPlot, public Chart {
  Q_OBJECT

public:
  explicit ChartWidget(const ChartLook& look, QWidget* parent = nullptr);
  ~ChartWidget() override;

  void setData(const GrafData& data) override;
  int rowCount() const override { return m_data.rowCount(); }
  void setRowCount(int rows) override;

  // Keeps the lowest `pixels` of the chart free: the plot and its time
  // labels end above them.
  void setFootRoom(int pixels);
  // Keeps the highest `pixels` of the chart free: the plot and its value
  // labels start below them.
  void setHeadRoom(int pixels);

  const GrafData& shownData() const { return m_data; }
  const ChartLook& look() const { return m_look; }
  RowLabelTicker& rowTicker() const { return *m_ticker; }

private:
  void applyLook();
  void applyHeadRoom();
  void showData();

  ChartLook m_look;
  GrafData m_data;
  QSharedPointer<RowLabelTicker> m_ticker;
  QSharedPointer<QCPAxisTickerFixed> m_valueTicker;
  int m_basePadding;  // of the time axis, below its labels
  int m_headRoom = 0;
};
