#pragma once

// The whole program started in a temporary folder on the offscreen
// platform, for tests of how its windows work together. COM1 is a link to a
// device that does not exist, so no real serial device is ever opened.

#include "testsupport/waituntil.h"
#include "ui/kelvorasapp.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

inline QWidget* topLevel(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name) return w;
  return nullptr;
}

class RunningApp : public ::testing::Test {
protected:
  // dialogs: the boxes' answers; Qt's own boxes when none are given.
  // screenArea: the screen's area for windows; the offscreen screen's when empty.
  void start(Dialogs* dialogs = nullptr, const QRect& screenArea = QRect()) {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QFile::link(m_dir.filePath("no-such-device"), m_dir.filePath("COM1")));
    const ProgramLocation location(m_dir.path(), "Probe");
    m_app = std::make_unique<KelvorasApp>(location, PlatformParts{.dialogs = dialogs, .screenArea = screenArea});
    m_app->Main();
    frame().setAttribute(Qt::WA_QuitOnClose, false);  // a close that goes through must not end the tests
  }
  void TearDown() override {
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  MainWindow& frame() { return m_app->frmMain(); }
  void trigger(const char* item) { frame().findChild<QAction*>(item)->trigger(); }

  QTemporaryDir m_dir;
  std::unique_ptr<KelvorasApp> m_app;
};
