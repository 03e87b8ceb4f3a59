/*
 * Bytes are appended at the back and taken from the front, so they leave in arrival order.
 */
#include "platform/receivebuffer.h"

#include <algorithm>

bool ReceiveBuffer::add(const QByteArray& text) {
  m_waiting += text;
  return m_threshold >= 1 && m_waiting.size() >= m_threshold;
}

QByteArray ReceiveBuffer::take() {
  // A negative length also takes everything; length 5 with 3 waiting takes 3.
  const qsizetype count = m_inputLength > 0 ? std::min<qsizetype>(m_inputLength, m_waiting.size())
                                            : m_waiting.size();
  QByteArray taken = m_waiting.left(count);
  m_waiting.remove(0, count);
  return taken;
}
