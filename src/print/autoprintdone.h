#pragma once

#include "print/autoprintflag.h"

#include <QObject>
#include <functional>

// AutoPrintDone: whether the automatic print has been done. Its life is that
// of the settings window frmSettings, which shows it as the background of
// its time field: reading it creates that window, hidden, when it does not
// exist (the window's load step disables the frame), and the window's
// destruction by its close box clears it, so a window created later starts
// not done. "Save - Close" only hides the window and leaves the flag.
class AutoPrintDone : public QObject, public AutoPrintFlag {
  Q_OBJECT
public:
  // createHolder creates the settings window, hidden, when it does not exist.
  explicit AutoPrintDone(std::function<void()> createHolder, QObject* parent = nullptr);

  bool isAutoPrintDone() override;
  void setAutoPrintDone() override;

  // The value as it stands, for painting: no window is created.
  bool isDone() const { return m_done; }
  // The settings window was destroyed: the flag goes with it.
  void holderDestroyed();

signals:
  void doneChanged(bool done);

private:
  void setDone(bool done);

  std::function<void()> m_createHolder;
  bool m_done = false;
};
