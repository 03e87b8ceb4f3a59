#include "platform/qteventpause.h"

#include <QEventLoop>
#include <QTimer>

EventPause::End QtEventPause::pause(int milliseconds) {
  QEventLoop loop;
  bool elapsed = false;
  QTimer::singleShot(milliseconds, &loop, [&] {
    elapsed = true;
    loop.quit();
  });
  // Nothing but the timer above quits this loop; any other end of it is
  // the application's exit.
  loop.exec();
  return elapsed ? End::Elapsed : End::Closing;
}
