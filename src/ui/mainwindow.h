#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;

// The frame: the menu bar, a black client area that holds the panel window
// and the graph window, and the status strip along the bottom, which shows
// the notices it is given. Each menu item only emits its request; the
// application carries it out.
class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget* parent = nullptr);

  // The frame's outer size at the design scale: the client area of 1301 x 710
  // pixels at 96 DPI under the menu bar, without the window manager's border.
  static QSize designSize();

  // Caption "KelvoraS: " followed by the program's name.
  void setProgramName(const QString& programName);

  // Parents the two child windows to the client area at their places and shows them.
  void placeChildren(QWidget* panel, QWidget* graph);

  // The area above the bottom strip that holds the child windows.
  QWidget* clientArea() const { return m_clientArea; }

  // sbStatusBar's line; a text longer than the strip is shortened in the
  // middle and shown whole as the strip's tool tip.
  void setStatusText(const QString& text);

signals:
  void basicRequested();
  void panel1Requested();
  void printerRequested();
  void help1Requested();
  void startRequested();
  void stopRequested();
  void viewSavedRequested();
  void printGraphRequested();
  // The close box was used while the frame is disabled: the frame stays.
  void closeRefused();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QMenu* addNamedMenu(const QString& objectName, const QString& title);
  QAction* addItem(QMenu* menu, const QString& objectName, const QString& caption);
  void addSeparator(QMenu* menu, const QString& objectName);
  void buildMenus();

  void showStatusText();

  QWidget* m_clientArea = nullptr;
  QLabel* m_statusStrip = nullptr;
  QString m_statusText;
  bool m_placed = false;
};
