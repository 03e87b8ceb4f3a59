#pragma once

#include <QByteArray>
#include <QtGlobal>

// What a serial port has received and its receive handler has not taken yet,
// kept by the port's rules: the handler is told once RThreshold characters
// wait, and takes up to InputLen of them at a time (all when InputLen is 0).
class ReceiveBuffer {
public:
  void setThreshold(qint16 threshold) { m_threshold = threshold; }
  void setInputLength(qint16 length) { m_inputLength = length; }

  // Keeps the characters; true when the handler is to be told (never with a
  // threshold below 1).
  bool add(const QByteArray& text);
  QByteArray take();
  int count() const { return int(m_waiting.size()); }
  void clear() { m_waiting.clear(); }

private:
  qint16 m_threshold = 0;
  qint16 m_inputLength = 0;
  QByteArray m_waiting;
};
