/*
 * Opens the modal open-file dialog on a temporary folder and measures its column header from
 * inside. Because openFile blocks until the dialog closes, a zero-delay timer queued beforehand
 * runs in the dialog's own event loop, copies the geometry into locals and then rejects the
 * dialog. The expectations are checked on those locals once openFile has returned.
 */
#include "platform/qtdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// The open-file dialog of View saved shows, for a folder of day files, the
// name, size, type and date columns whole, side by side, without scrolling.
TEST(QtDialogsOpenFile, OpensWideEnoughForTheNameSizeAndDateColumns) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"240301.txt", "240302.txt", "241231.txt"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"10:00\",1,2,3,4\r\n");
  }
  QPrinter printer;
  QtDialogs dialogs(printer);

  // The starting values fail the checks below, so a column that was never measured cannot pass.
  struct Column {
    int left = -1;
    int width = 0;
    bool hidden = true;
  };
  Column columns[4];
  int viewportWidth = 0, nameWidth = 0, rows = 0;
  QString title;
  QTimer::singleShot(0, qApp, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    auto* view = dialog->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    ASSERT_NE(model, nullptr);
    // The folder is read in the background; wait for its three files.
    QElapsedTimer waited;
    waited.start();
    // The time limit turns a folder that never fills into a failed row count instead of an endless
    // wait.
    while (model->rowCount(view->rootIndex()) < 3 && waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    rows = model->rowCount(view->rootIndex());
    const QHeaderView* header = view->header();
    viewportWidth = view->viewport()->width();
    for (int i = 0; i < 4; ++i) {
      columns[i].left = header->sectionViewportPosition(i);
      columns[i].width = header->sectionSize(i);
      // A header keeps its section sizes even when its view is not shown, so the view's own
      // visibility counts too.
      columns[i].hidden = header->isSectionHidden(i) || !view->isVisible();
    }
    nameWidth = view->fontMetrics().horizontalAdvance("240301.txt");
    // Ends the blocking openFile call, which answers a cancelled dialog with an empty string.
    dialog->reject();
  });
  EXPECT_EQ(dialogs.openFile("Open", dir.path(), "txt Files (*.txt)|*.txt"), QString());

  EXPECT_EQ(title, "Open");
  EXPECT_EQ(rows, 3);
  const char* names[] = {"name", "size", "type", "date"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_FALSE(columns[i].hidden);
    EXPECT_GE(columns[i].left, 0);
    // A column starting at 300 and 120 wide needs a viewport of at least 420.
    EXPECT_LE(columns[i].left + columns[i].width, viewportWidth) << "the column runs out of sight";
    EXPECT_GT(columns[i].width, 0);
  }
  EXPECT_GE(columns[0].width, nameWidth) << "a day file's name reads whole";
}

}  // namespace
