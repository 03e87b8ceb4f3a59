#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// The system's requests that the program stop: SIGTERM (systemd's stop),
// SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal gone), taken on
// the event loop (the handler only writes the signal's number into a pipe),
// so the program ends as it does when its frame is closed, and says so.
// Elsewhere than on Linux nothing is taken: the system's own end applies.
class StopSignals : public QObject {
  Q_OBJECT
public:
  // One in the program; it takes the signals until it goes.
  explicit StopSignals(QObject* parent = nullptr);
  ~StopSignals() override;

signals:
  // name: "SIGTERM", "SIGINT" or "SIGHUP".
  void stopAsked(const QString& name);

private:
  QSocketNotifier* m_notifier = nullptr;
};
