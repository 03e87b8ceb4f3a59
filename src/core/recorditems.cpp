/*
 * Turns typed values into the bytes of a record line and reads such bytes back into typed targets.
 * Reading is layered: read asks readItem for one item per target, readItem takes items from the
 * current line, and loadLine cuts that line out of a buffer that fill tops up from the device. The
 * position in the line survives between calls, so one read may stop mid-line and the next goes on
 * there.
 */
#include "core/recorditems.h"

#include "core/numberrule.h"
#include "core/numbertext.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Joins the lambdas into one object, so that std::visit picks the call operator by the type held.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// clang 14 (the fuzzing build) does not deduce aggregate templates itself.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

constexpr qsizetype ChunkBytes = 16384;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Bytes that no line of the program's files holds: a line with one is junk.
bool isControlByte(int c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

std::optional<double> numberOf(const QByteArray& item) {
  return readNumberRule(QString::fromLatin1(item));
}

// The range is checked after rounding: 32767.4 gives 32767, but 32767.5 rounds to 32768 and gives
// 0.
qint16 int16Of(const QByteArray& item) {
  const std::optional<double> value = numberOf(item);
  if (!value) return 0;
  const double whole = std::nearbyint(*value);  // the default rounding: halves to even
  return whole >= -32768.0 && whole <= 32767.0 ? qint16(whole) : 0;
}

float singleOf(const QByteArray& item) {
  const std::optional<double> value = numberOf(item);
  if (!value) return 0.0f;
  // 1E39 fits a double but not a single: it turns infinite here and gives 0.
  const float single = float(*value);
  return std::isfinite(single) ? single : 0.0f;
}

}  // namespace

QByteArray recordLineBytes(const QList<RecordItem>& items) {
  QByteArray line;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const RecordItem& item = items[i];
    if (i > 0) line += ',';
    std::visit(Overloaded{
                   [&](qint16 v) { line += QByteArray::number(v); },
                   [&](const QString& v) { line += '"' + v.toLatin1() + '"'; },
                   [&](float v) { line += singleRecordText(v).toLatin1(); },
               },
               item);
  }
  line += "\r\n";
  return line;
}

RecordItemReader::RecordItemReader(QIODevice& device) : m_device(device) {}

bool RecordItemReader::read(const QList<RecordTarget>& targets) {
  for (const RecordTarget& target : targets) {
    QByteArray item;
    if (m_failed || readItem(item) != Outcome::Done) {
      m_failed = true;
      return false;
    }
    std::visit(Overloaded{
                   [&](qint16* t) { *t = int16Of(item); },
                   [&](QString* t) { *t = QString::fromLatin1(item); },
                   [&](float* t) { *t = singleOf(item); },
               },
               target);
  }
  // A blank line yields one empty item, so the targets may already hold 0 or empty texts when this
  // fails.
  if (m_heldNoItems) {
    m_failed = true;  // blank lines alone are no record line
    return false;
  }
  return true;
}

RecordItemReader::Outcome RecordItemReader::readItem(QByteArray& item) {
  if (!m_haveLine) {
    const Outcome loaded = loadLine();
    if (loaded != Outcome::Done) return loaded;
  }
  while (m_pos < m_line.size() && isBlank(m_line[m_pos])) ++m_pos;
  if (m_pos < m_line.size() && m_line[m_pos] == '"') return readQuotedItem(item);

  const qsizetype comma = m_line.indexOf(',', m_pos);
  item = m_line.mid(m_pos, (comma < 0 ? m_line.size() : comma) - m_pos);
  while (!item.isEmpty() && isBlank(item.back())) item.chop(1);
  endItemAt(comma);
  return Outcome::Done;
}

RecordItemReader::Outcome RecordItemReader::readQuotedItem(QByteArray& item) {
  qsizetype from = m_pos + 1;
  for (;;) {
    const qsizetype quote = m_line.indexOf('"', from);
    if (quote >= 0) {
      item += m_line.mid(from, quote - from);
      // What stands between the closing quote and the comma is dropped.
      const qsizetype comma = m_line.indexOf(',', quote + 1);
      const QByteArray dropped = m_line.mid(quote + 1, (comma < 0 ? m_line.size() : comma) - quote - 1);
      if (!std::all_of(dropped.cbegin(), dropped.cend(), isBlank)) m_droppedCharacters = true;
      endItemAt(comma);
      return item.size() > MaxItemBytes ? Outcome::Unusable : Outcome::Done;
    }
    // Text and line end must both be taken before loadLine, which overwrites them with the next
    // line's.
    item += m_line.mid(from);
    item += m_lineEnd;
    if (item.size() > MaxItemBytes) return Outcome::Unusable;
    const Outcome next = m_lineEnd.isEmpty() ? Outcome::EndOfData : loadLine();
    if (next == Outcome::Unusable) return next;
    if (next == Outcome::EndOfData) {
      m_haveLine = false;  // quotes left open: the text runs to the end of the data
      return Outcome::Done;
    }
    from = 0;
  }
}

// After "5," the position equals the line's size and the line stays current, so one more, empty
// item follows.
void RecordItemReader::endItemAt(qsizetype comma) {
  if (comma < 0)
    m_haveLine = false;  // the line end ended the item
  else
    m_pos = comma + 1;
}

void RecordItemReader::skipByteOrderMark() {
  m_atStart = false;
  if (byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) m_bufferPos += 3;
}

// Scans by offsets from m_bufferPos, not by absolute positions, because byteAt may refill and
// shift the buffer.
RecordItemReader::Outcome RecordItemReader::loadLine() {
  if (m_atStart) skipByteOrderMark();
  qsizetype length = 0;
  int c = byteAt(0);
  while (c >= 0 && c != '\r' && c != '\n') {
    if (!isBlank(char(c))) m_heldNoItems = false;
    // A line of exactly MaxLineBytes passes, as its end stops the loop first; one byte more fails.
    if (isControlByte(c) || length == MaxLineBytes) return Outcome::Unusable;
    c = byteAt(++length);
  }
  if (c < 0 && length == 0) return Outcome::EndOfData;

  qsizetype endLength = 0;
  if (c == '\r')
    endLength = byteAt(length + 1) == '\n' ? 2 : 1;
  else if (c == '\n')
    endLength = 1;
  // Copied only after the look past a CR, which may itself refill the buffer and move m_bufferPos.
  m_line = m_buffer.mid(m_bufferPos, length);
  m_lineEnd = m_buffer.mid(m_bufferPos + length, endLength);
  m_bufferPos += length + endLength;
  m_pos = 0;
  m_haveLine = true;
  return Outcome::Done;
}

int RecordItemReader::byteAt(qsizetype offset) {
  if (m_bufferPos + offset >= m_buffer.size()) fill(offset + 1);
  // The cast keeps bytes from 0x80 up positive, so that 0xFF is not taken for the -1 that marks
  // the end.
  return m_bufferPos + offset < m_buffer.size() ? uchar(m_buffer[m_bufferPos + offset]) : -1;
}

// Drops the bytes already made into lines, then reads until count bytes are there or the device
// ends; a device may give fewer than asked, hence the loop.
void RecordItemReader::fill(qsizetype count) {
  if (m_bufferPos > 0) {
    m_buffer.remove(0, m_bufferPos);
    m_bufferPos = 0;
  }
  while (m_buffer.size() < count && !m_deviceEnded) {
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + ChunkBytes);
    const qint64 got = m_device.read(m_buffer.data() + had, ChunkBytes);
    m_buffer.resize(had + std::max<qint64>(got, 0));
    // A read error ends the data like the end of the file: the read in
    // progress then fails or stops at what it has.
    if (got <= 0) m_deviceEnded = true;
  }
}
