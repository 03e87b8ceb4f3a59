#pragma once

#include <QMainWindow>

class QAction;
class QMenu;

// The frame: the menu bar, a black client area that holds the panel window
// and the graph window, and an empty strip along the bottom. Each menu item
// only emits its request; the application carries it out.
class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget* parent = nullptr);

  // Caption "KelvoraS: " followed by the program's name.
  void setProgramName(const QString& programName);

  // Parents the two child windows to the client area at their places and shows them.
  void placeChildren(QWidget* panel, QWidget* graph);

  // The area above the bottom strip that holds the child windows.
  QWidget* clientArea() const { return m_clientArea; }

signals:
  void basicRequested();
  void panel1Requested();
  void printerRequested();
  void help1Requested();
  void startRequested();
  void stopRequested();
  void viewSavedRequested();
  void printGraphRequested();

protected:
  void showEvent(QShowEvent* event) override;

private:
  QMenu* addNamedMenu(const QString& objectName, const QString& title);
  QAction* addItem(QMenu* menu, const QString& objectName, const QString& caption);
  void addSeparator(QMenu* menu, const QString& objectName);
  void buildMenus();

  QWidget* m_clientArea = nullptr;
  bool m_centred = false;
};
