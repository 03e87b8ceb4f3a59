#include "ui/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void centreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;  // no screen to centre on: the window system places it
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

void setTransientOwner(QWidget* window, QWidget* owner) {
  // Both need their window-system windows for the link between them.
  window->winId();
  owner->winId();
  window->windowHandle()->setTransientParent(owner->windowHandle());
}
