#include "platform/qteventpause.h"

#include <QEventLoop>
#include <QTimer>

void QtEventPause::pause(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}
