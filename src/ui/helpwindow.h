#pragma once

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;

// The help window frmHelp: the operating guide in a text box and a Close
// button. Closing destroys it, so whatever was typed into the box is gone.
class HelpWindow : public QWidget {
  Q_OBJECT

public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the one help window, creating it in the slot when there is none,
  // at the scale at which it fits the screen.
  static HelpWindow* open(QPointer<HelpWindow>& slot);

private:
  QPlainTextEdit* m_text = nullptr;
};
