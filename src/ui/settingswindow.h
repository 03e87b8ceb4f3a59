#pragma once

#include "core/settingseditor.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

// The basic settings window frmSettings. Creating it runs the load step;
// "Save - Close" hides it (it keeps its entries, and the automatic print
// flag lives on); the close box destroys it. It is a window of its own, not a child
// of the frame, so disabling the frame leaves it usable.
class SettingsWindow : public QWidget {
  Q_OBJECT

public:
  // The window's outer size at the design scale.
  static QSize designSize();

  explicit SettingsWindow(SettingsEditor& editor, QWidget* parent = nullptr);

  // AutoPrintDone, shown as the time field's background colour.
  void setAutoPrintDone(bool done);

  SettingsFields fields() const;
  void setFields(const SettingsFields& fields);

signals:
  void saved();  // after a successful "Save - Close", once the window is hidden

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void saveClose();

  SettingsEditor& m_editor;
  QPlainTextEdit* m_legend = nullptr;
  std::array<QLineEdit*, 4> m_naziv{};
  QLineEdit* m_time = nullptr;
  QLabel* m_sTimeLabel = nullptr;
  QScrollBar* m_sTime = nullptr;
  bool m_centred = false;
};
