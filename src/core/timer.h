#pragma once

#include <QObject>

// An event-loop timer: a periodic or one-shot tick handled on the UI thread.
// Each listener connects to timeout() with itself as the context, so any
// number may listen and one that is destroyed stops hearing it. Tests drive a
// fake one by emitting timeout().
class Timer : public QObject {
  Q_OBJECT
public:
  explicit Timer(QObject* parent = nullptr) : QObject(parent) {}
  virtual void start() = 0;  // (re)starts the interval count
  virtual void stop() = 0;
  virtual bool isActive() const = 0;

signals:
  void timeout();
};
