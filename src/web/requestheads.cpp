/*
 * Finds the end of a request's head in bytes that arrive in pieces, and splits a finished head
 * into its parts. restart() must come before the bytes of each new request; scan() then takes them
 * in order and gathers them in m_head until the empty line, after which it only counts.
 * requestOf() is independent of that state and reads whatever head it is given.
 */
#include "web/requestheads.h"

#include <algorithm>

namespace {
// Where the head that `bytes` begin with ends (after its empty line), when
// its empty line starts at `from` or later; -1 when it has not ended.
qsizetype headEndFrom(const QByteArray& bytes, qsizetype from) {
  // Line ends before the request line are skipped; otherwise "\r\n\r\nGET ..." would count as a
  // head that ends before it began.
  const qsizetype first = std::find_if(bytes.begin(), bytes.end(), [](char c) { return c != '\r' && c != '\n'; }) -
                          bytes.begin();
  for (qsizetype lf = bytes.indexOf('\n', std::max(from, first)); lf >= 0; lf = bytes.indexOf('\n', lf + 1)) {
    if (lf + 1 < bytes.size() && bytes[lf + 1] == '\n') return lf + 2;
    if (lf + 2 < bytes.size() && bytes[lf + 1] == '\r' && bytes[lf + 2] == '\n') return lf + 3;
  }
  return -1;
}
}  // namespace

void RequestHeads::restart() {
  m_head.clear();
  m_complete = false;
  m_count = 0;
}

RequestHeads::Found RequestHeads::scan(QByteArrayView bytes) {
  if (m_complete) {
    m_count += bytes.size();
    return m_count > MaxBytes ? Found::Oversized : Found::Nothing;
  }
  const qsizetype before = m_head.size();
  // Keeps at most one byte beyond MaxBytes: 16385 bytes are enough to tell an oversized head from
  // one of exactly 16384, which still passes.
  m_head.append(bytes.first(std::min(bytes.size(), MaxBytes + 1 - before)));
  // The empty line may have begun in the bytes before: "\n" then "\r\n".
  const qsizetype end = headEndFrom(m_head, std::max<qsizetype>(0, before - 2));
  if (end >= 0 && end <= MaxBytes) {
    m_head.truncate(end);
    m_complete = true;
    // Counts the whole piece, with the bytes behind the head that truncate() just dropped, so that
    // the next scan() counts on from there.
    m_count = before + bytes.size();
    return Found::Head;
  }
  m_count = m_head.size();
  return m_count > MaxBytes ? Found::Oversized : Found::Nothing;
}

WebRequest RequestHeads::requestOf(QByteArrayView head) {
  WebRequest request;
  bool requestLine = true;
  // Each line is a view into the list split() returns, which lives until the loop ends; what goes
  // into the request is therefore copied.
  for (QByteArrayView line : QByteArray::fromRawData(head.data(), head.size()).split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) {
      if (requestLine) continue;  // before the request line
      break;
    }
    if (requestLine) {
      requestLine = false;
      // value() gives an empty array for a missing word, so a lone "GET" leaves path and version
      // empty, the default version included.
      const QList<QByteArray> words = line.toByteArray().simplified().split(' ');
      request.method = words.value(0);
      const QByteArray target = words.value(1);
      const qsizetype question = target.indexOf('?');
      request.path = target.left(question < 0 ? target.size() : question);
      request.query = question < 0 ? QByteArray() : target.mid(question + 1);
      request.version = words.value(2);
      continue;
    }
    // Splits at the first colon, so "Host: a:80" keeps "a:80" as its value; a line that starts
    // with a colon has no name and is passed over.
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
      request.headers.append({line.first(colon).toByteArray(), line.sliced(colon + 1).toByteArray().trimmed()});
  }
  return request;
}
