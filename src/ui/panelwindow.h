#pragma once

#include "core/colours.h"
#include "panel/linkstatus.h"
#include "panel/panelsettings.h"

#include <QWidget>
#include <array>

class CaptionFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The black band at the top of the frame: status lines, the four readouts,
// the eight output buttons, the panel's user label, and the settings frame
// FrameSet that opens over them. It paints the values it is given (the
// link's status, an output's state) and reports the operator's clicks; the
// panel link decides what they do.
class PanelWindow : public QWidget {
  Q_OBJECT

public:
  explicit PanelWindow(QWidget* parent = nullptr);

  void setZaTimerText(const QString& text);               // lblZaTimer
  void setStatus(const LinkStatus& status);                 // lblPoruka
  void setReadout(int k, const QString& text);             // lblTemp1..4
  void setValueLabel(int k, const QString& text);          // lblNaziv1..4
  void setPanelLabel(const QString& text);                 // lblNaziv
  void setOutputCaption(int k, const QString& text);       // cmdOut1..8
  void setOutputOn(int k, bool on);                         // cmdOut1..8's fill
  void setOutputsEnabled(bool enabled);                    // frmOutputs

  void showSettingsFrame();
  void hideSettingsFrame();
  bool isSettingsFrameShown() const;
  // The settings frame's twelve fields, as typed.
  void setSettingsFields(const PanelSettings& fields);
  PanelSettings settingsFields() const;

signals:
  void outputClicked(int k);          // cmdOut1..8, k from 1
  void saveCloseClicked();            // C_SetExit
  void valueCommandTriggered(int k);  // hidden cmdV01..cmdV04, k from 1
  void printCommandTriggered();       // hidden Command2

private:
  void buildStatusLines();
  void buildReadouts();
  void buildOutputs();
  void buildSettingsFrame();
  QLineEdit* addSettingField(QWidget* frameSet, const QString& caption, const QRect& frame,
                             const QString& fieldName, const QRect& field);

  QLabel* m_zaTimer = nullptr;
  QLabel* m_poruka = nullptr;
  QLabel* m_naziv = nullptr;
  std::array<QLabel*, 4> m_temps{};
  std::array<QLabel*, 4> m_valueLabels{};
  CaptionFrame* m_outputs = nullptr;
  std::array<QPushButton*, 8> m_outButtons{};
  CaptionFrame* m_frameSet = nullptr;
  QLineEdit* m_com = nullptr;
  QLineEdit* m_baud = nullptr;
  QLineEdit* m_id = nullptr;
  QLineEdit* m_panelNaziv = nullptr;
  std::array<QLineEdit*, 8> m_outLabels{};
};
