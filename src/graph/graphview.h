#pragma once

#include "core/grafdata.h"
#include "graph/heldday.h"

#include <QObject>
#include <QString>
#include <optional>

class Chart;
class Dialogs;
class FileHoles;
struct LogWrite;
class Timer;

// The logic of the graph window Graf1: which file the charts show, the load
// of both charts from it (the live refresh after every log line, or a saved
// file the operator opens) and the scroll window that narrows the screen
// chart to VScroll1 rows starting at row HScroll1.
//
// A load gives the screen chart and the print view's chart the same rows of
// the whole file, so that a print always shows the whole file the screen
// shows. The rows come from HeldDay: the file is read only when it is not
// what the program last read or wrote; the live refresh after a log line
// of the day shown adds that line to the rows held. Scrolling touches the
// screen chart only.
//
// Live refreshes coalesce: after one has run, further ones wait until the
// event loop is free again, and however many were asked meanwhile, one runs
// then. A panel that floods answers into a big day file thus has every line
// written but the file read about once per pass of the event loop, and the
// sampling cycle's ticks still come in between. With one answer per period
// each refresh runs at once, as it always did.
class GraphView : public QObject {
  Q_OBJECT

public:
  // The scroll bars' fixed settings.
  static constexpr int HScrollMinimum = 0;
  static constexpr int HScrollInitialMaximum = 120;  // until the first change
  static constexpr int HScrollLargeStep = 10;
  static constexpr int HScrollSmallStep = 1;
  static constexpr int HScrollInitialValue = 1;
  static constexpr int VScrollMinimum = 1;
  static constexpr int VScrollMaximum = 30;
  static constexpr int VScrollLargeStep = 5;
  static constexpr int VScrollSmallStep = 1;
  static constexpr int VScrollInitialValue = 3;  // set by the creation step

  GraphView(Chart& screen, Chart& print, Dialogs& dialogs, QObject* parent = nullptr);

  // Hidden labels of the window.
  const QString& LabelGrafSet2() const { return m_labelGrafSet2; }  // "4": the value columns
  const QString& Label1() const { return m_label1; }  // start folder of the open dialog
  const QString& LabelGrafSet3() const { return m_labelGrafSet3; }  // path of the file shown
  void setLabel1(const QString& folder);
  void setLabelGrafSet3(const QString& path);

  int ColCount() const { return m_colCount; }
  int GrafRows() const { return m_grafRows; }  // chart rows after the last load

  int hScrollValue() const { return m_hValue; }
  int hScrollMaximum() const { return m_hMaximum; }
  int vScrollValue() const { return m_vValue; }

  // Loads both charts from LabelGrafSet3. A file that cannot be read is
  // reported through fileUnreadable; the charts then keep the rows of the
  // file they show, and of another file show none.
  void LoadGraf();

  // A zero-interval one-shot timer: its tick is the event loop's next free
  // moment, when a refresh asked meanwhile runs. Without one (a view driven
  // by hand, outside an event loop) every refresh runs at once.
  void setRefreshTimer(Timer& timer);
  // Where the holes of a sparse file are, so that a read passes over them.
  void setFileHoles(const FileHoles& holes) { m_held.setFileHoles(&holes); }

  // The live refresh of today's file: points Label1 at its start folder and
  // LabelGrafSet3 at the file, then C_GrafUpisTrenutni.
  void followDay(const QString& startFolder, const QString& logFile);
  // A line the daily log appended or lost (DailyLog::logWritten): taken into
  // the day held, then followDay of its file.
  void followLog(const LogWrite& write);
  // The rows of the file last loaded, for others who show it.
  const HeldRows& shownRows() const { return m_held; }

  // The live refresh (the Click of C_GrafUpisTrenutni): LoadGraf; run at
  // once unless a refresh ran since the event loop was last free, else once
  // at that moment. A file that cannot be read is reported through
  // fileUnreadable, and sampling goes on: the next line refreshes again.
  // The charts keep the rows of the file they show; of another file (the
  // first refresh of a new day) they show nothing rather than the rows of
  // the file before under the new name.
  void C_GrafUpisTrenutni();

  // Open a saved file (the Click of C_GrafUpias): the open dialog, then
  // LoadGraf of the chosen file. A file that cannot be read changes nothing
  // and is reported through fileUnreadable.
  void C_GrafUpias();

  // The Change of HScroll1: the window of VScroll1 rows from row value.
  void HScroll1_Change(int value);
  // VScroll1 has no handler of its own: its value counts at the next scroll;
  // after a load, HScroll1's range follows it at once.
  void setVScroll1(int value);

signals:
  // The print view's Label2: " File:" and the path of the file loaded.
  void printFileLabelChanged(const QString& text);
  // HScroll1's range or value was set by the logic; the widget mirrors it
  // without raising another Change.
  void scrollRangeChanged(int minimum, int maximum, int value);
  // Label1 or LabelGrafSet3 changed: both as they now stand.
  void fileLabelsChanged(const QString& label1, const QString& labelGrafSet3);
  // The file at path could not be read: problem says what is wrong with it,
  // in a few words ("a pipe, not a regular file").
  void fileUnreadable(const QString& path, const QString& problem);

private:
  void refreshNow();
  void followRows();  // HScroll1's range after a load, a scroll or a new window size
  // The rows of the file at path, or none when it cannot be read (told).
  std::optional<GrafData> readOrTell(const QString& path);
  // Whether both charts took the rows (a failure is told).
  bool showOrTell(const GrafData& rows);
  void showLoaded(const GrafData& data);
  void showEmpty();  // the charts of a file without rows

  GrafData m_grafData;  // the rows of the file loaded last, which the scroll window cuts from
  Chart& m_screen;
  Chart& m_print;
  Dialogs& m_dialogs;
  Timer* m_refreshTimer = nullptr;
  HeldDay m_held;
  bool m_refreshAsked = false;  // a live refresh waits for the refresh timer

  QString m_labelGrafSet2 = QStringLiteral("4");
  QString m_label1;
  QString m_labelGrafSet3;
  QString m_loadedFile;  // the file whose rows the charts show
  int m_colCount;
  int m_grafRows = 0;
  int m_hValue = HScrollInitialValue;
  int m_hMaximum = HScrollInitialMaximum;
  int m_vValue = VScrollInitialValue;
};
