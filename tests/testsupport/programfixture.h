#pragma once

// The whole program in this process, for tests of how its windows and logic
// work together: its one wiring (KelvorasApp) under the name Probe in a
// folder, on the parts a test gives and Qt's for the others, started as main
// starts it. Header only: it needs the windows, which the logic's suites do
// not link.
//
// Unless a test gives the port, or something already stands at COM1 of the
// folder (the simulated panel's link), COM1 becomes a link to a device that
// does not exist, so no real serial device is ever opened.

#include "core/programlocation.h"
#include "platform/platformparts.h"
#include "testsupport/waituntil.h"
#include "app/kelvorasapp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The top-level window with this object name; nullptr when there is none.
inline QWidget* topLevel(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name) return w;
  return nullptr;
}

// The text of a label or text box of the print view (frmAutoPrintGraf1),
// or what is missing.
inline QString printViewText(const QString& name) {
  const QWidget* view = topLevel(QStringLiteral("frmAutoPrintGraf1"));
  if (!view) return QStringLiteral("<no print view>");
  if (auto* label = view->findChild<QLabel*>(name)) return label->text();
  if (auto* edit = view->findChild<QLineEdit*>(name)) return edit->text();
  if (auto* edit = view->findChild<QPlainTextEdit*>(name)) return edit->toPlainText();
  return QStringLiteral("<no %1>").arg(name);
}

class ProgramFixture {
public:
  static inline const QString Name = QStringLiteral("Probe");

  // In a temporary folder of its own.
  ProgramFixture() : m_ownFolder(std::make_unique<QTemporaryDir>()), m_folder(m_ownFolder->path()) {}
  // In a folder that the test keeps.
  explicit ProgramFixture(QString folder) : m_folder(std::move(folder)) {}
  // The program ends before its folder goes.
  ~ProgramFixture() { stop(); }
  ProgramFixture(const ProgramFixture&) = delete;
  ProgramFixture& operator=(const ProgramFixture&) = delete;

  const QString& folder() const { return m_folder; }
  QString path(const QString& fileName) const { return QDir(m_folder).filePath(fileName); }
  ProgramLocation location() const { return ProgramLocation(m_folder, Name); }

  // Builds the program on the parts given, without its load step: a test
  // may connect to its parts before start() or Main() runs it.
  KelvorasApp& create(const PlatformParts& parts = {}) {
    EXPECT_TRUE(!m_ownFolder || m_ownFolder->isValid()) << "no temporary folder";
    const QFileInfo com1(path(QStringLiteral("COM1")));
    if (!parts.port && !com1.exists() && !com1.isSymLink()) {
      EXPECT_TRUE(QFile::link(path(QStringLiteral("no-such-device")), com1.filePath()));
    }
    m_app = std::make_unique<KelvorasApp>(location(), parts);
    return *m_app;
  }
  // create, then the frame's load step: the frame is shown.
  void start(const PlatformParts& parts = {}) { create(parts).Main(); }
  // Ends the program, and with it the windows it left to be deleted later.
  void stop() {
    m_app.reset();
    flushDeletes();
  }

  KelvorasApp& app() { return *m_app; }
  MainWindow& frame() { return m_app->frmMain(); }
  // A child of the frame (its windows Panel1 and Graf1 included).
  template <class T>
  T* child(const QString& name) {
    return frame().findChild<T*>(name);
  }
  // The frame's menu item with this object name, as when it is clicked.
  void trigger(const QString& item) {
    QAction* action = child<QAction>(item);
    ASSERT_NE(action, nullptr) << item.toStdString();
    action->trigger();
  }

private:
  std::unique_ptr<QTemporaryDir> m_ownFolder;
  QString m_folder;
  std::unique_ptr<KelvorasApp> m_app;
};
