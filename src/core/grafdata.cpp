/*
 * Keeps a log's rows in column arrays that copies share, and decides at each change whether a copy
 * may write in place or needs arrays of its own. Each copy shows only the rows it counts, so rows
 * standing past m_stored stay hidden from it until appendable() cuts them off or copies the cells
 * without them. Single cells are set through writable(); stored rows are appended through an
 * Appender, which opens the arrays to their capacity, fills them by pointer and, when it ends,
 * cuts them back and gives the matrix its new row count.
 */
#include "core/grafdata.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {
constexpr float Empty = std::numeric_limits<float>::quiet_NaN();

// NaN never equals itself, so two empty cells need the second test.
bool sameCell(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Shrinking copies the cells, a million rows' worth for a big day: not
// for the little room a read leaves over what its sample promised.
template <typename Column>
void shrinkWhenWasteful(Column& cells) {
  // With 3200 cells held, 100 spare ones stay and 101 are given back. With none held, any room
  // goes.
  if (cells.capacity() - cells.size() > cells.size() / 32) cells.shrink_to_fit();
}

template <typename Column, typename Iterator>
void copyWithRoom(Column& to, Iterator begin, Iterator end) {
  const auto size = std::size_t(end - begin);
  // A million cells get room for 1,004,162. Reserving comes first because assign alone need not
  // leave spare room.
  to.reserve(size + size / 256 + 256);
  to.assign(begin, end);
}
}  // namespace

GrafData::Cells::Cells(const Cells& other, int rows) : QSharedData(), colCount(other.colCount) {
  const std::size_t cells = std::size_t(rows) * std::size_t(colCount);
  copyWithRoom(values, other.values.begin(), other.values.begin() + std::ptrdiff_t(cells));
  copyWithRoom(labelStart, other.labelStart.begin(), other.labelStart.begin() + rows);
  copyWithRoom(labelLength, other.labelLength.begin(), other.labelLength.begin() + rows);
  // The whole pool is copied, texts of dropped rows included, so that the copied offsets still
  // point at their texts.
  copyWithRoom(labelPool, other.labelPool.begin(), other.labelPool.end());
}

void GrafData::Cells::truncate(int rows) {
  values.resize(std::size_t(rows) * std::size_t(colCount));
  labelStart.resize(std::size_t(rows));
  labelLength.resize(std::size_t(rows));
}

GrafData::GrafData(int rows, int colCount) : d(new Cells(std::max(colCount, 0))), m_emptyAfter(std::max(rows, 0)) {}

GrafData::Cells& GrafData::appendable() {
  if (!d) d = new Cells(0);
  // Equal counts mean this copy reaches the end, so even shared cells are returned as they are. If
  // two copies show 10 rows and one appends an eleventh, the other finds 11 here and gets its own
  // cells at its next append.
  if (m_stored != d->rows()) {
    // Rows after this copy's: another copy's, or ones this copy took away.
    if (d->ref.loadRelaxed() == 1) {
      d->truncate(m_stored);
    } else {
      d = new Cells(*d, m_stored);
    }
  }
  return *d;
}

GrafData::Cells& GrafData::writable(int row) {
  if (d->ref.loadRelaxed() != 1) d = new Cells(*d, m_stored);
  // The row is one of the counted empty ones. appendable() first drops rows taken away earlier,
  // which would otherwise stand between the stored rows and the new ones.
  if (row >= m_stored) storeEmptyRows(appendable());
  return *d;
}

// The cells must end at m_stored, as appendable() leaves them. With 5 stored and 2 counted rows,
// the matrix then has 7 stored and none counted.
void GrafData::storeEmptyRows(Cells& cells) {
  const std::size_t rows = std::size_t(m_emptyAfter);
  cells.values.insert(cells.values.end(), rows * std::size_t(cells.colCount), Empty);
  cells.labelStart.insert(cells.labelStart.end(), rows, 0);
  cells.labelLength.insert(cells.labelLength.end(), rows, 0);
  m_stored += m_emptyAfter;
  m_emptyAfter = 0;
}

QString GrafData::label(int row) const { return QString::fromLatin1(labelBytes(row)); }

QByteArrayView GrafData::labelBytes(int row) const {
  if (row < 0 || row >= m_stored) return {};
  return QByteArrayView(d->labelPool.data() + d->labelStart[std::size_t(row)],
                        d->labelLength[std::size_t(row)]);
}

// The text is always added at the end of the pool. A row's former text stays there, since other
// rows may share it, so setting labels again and again makes the pool grow.
void GrafData::storeLabel(Cells& cells, int row, QByteArrayView text) {
  const qsizetype length = std::min<qsizetype>(text.size(), MaxLabelBytes);
  // Offsets are 32-bit to keep a million rows small; text past 4 GiB of
  // labels (no real log file comes near) is stored empty rather than wrong.
  if (qsizetype(cells.labelPool.size()) + length > qsizetype(std::numeric_limits<quint32>::max())) {
    cells.labelStart[std::size_t(row)] = 0;
    cells.labelLength[std::size_t(row)] = 0;
    return;
  }
  const std::size_t start = cells.labelPool.size();
  const char* from = text.data();
  // std::less orders pointers into different arrays too, where a plain < has no specified result.
  const std::less<const char*> before;
  if (length > 0 && !before(from, cells.labelPool.data()) && before(from, cells.labelPool.data() + start)) {
    // A text of these cells (the view of a copy): where it is after the
    // pool grows.
    const std::size_t at = std::size_t(from - cells.labelPool.data());
    cells.labelPool.reserve(start + std::size_t(length));
    from = cells.labelPool.data() + at;
  }
  cells.labelStart[std::size_t(row)] = quint32(start);
  cells.labelLength[std::size_t(row)] = quint16(length);
  cells.labelPool.insert(cells.labelPool.end(), from, from + length);
}

void GrafData::setLabel(int row, QByteArrayView latin1Text) {
  if (row < 0 || row >= rowCount()) return;
  storeLabel(writable(row), row, latin1Text);
}

void GrafData::setValue(int row, int col, float v) {
  if (row < 0 || row >= rowCount() || col < 1 || col > colCount()) return;
  Cells& cells = writable(row);
  // Columns count from 1: row 2, column 3 of 4 columns is cell 2 * 4 + 2 = 10.
  cells.values[std::size_t(row) * std::size_t(cells.colCount) + std::size_t(col - 1)] = v;
}

void GrafData::appendRow(QByteArrayView latin1Text, const float* values) {
  if (!d) d = new Cells(0);
  if (latin1Text.isEmpty() && std::all_of(values, values + d->colCount, [](float v) { return std::isnan(v); })) {
    ++m_emptyAfter;
    return;
  }
  // The Appender stores the empty rows counted so far before this one, which keeps the order of
  // rows. It ends with this statement, and only then is the row counted.
  Appender(*this).append(latin1Text, values);
}

void GrafData::removeLastRow() {
  // Counted rows stand after the stored ones, so they go first. A stored row is only hidden:
  // another copy may still show it.
  if (m_emptyAfter > 0) {
    --m_emptyAfter;
  } else if (m_stored > 0) {
    --m_stored;
  }
}

void GrafData::reserve(int rows, qsizetype labelBytes) {
  // Both arguments are totals for the matrix, not additions, and no row count changes.
  Cells& cells = appendable();
  cells.values.reserve(std::size_t(std::max(rows, 0)) * std::size_t(cells.colCount));
  cells.labelStart.reserve(std::size_t(std::max(rows, 0)));
  cells.labelLength.reserve(std::size_t(std::max(rows, 0)));
  cells.labelPool.reserve(std::size_t(std::max<qsizetype>(labelBytes, 0)));
}

void GrafData::squeeze() {
  if (!d) return;
  // Only a sole owner may cut the rows past m_stored; in shared cells they may be another copy's.
  if (d->ref.loadRelaxed() == 1) d->truncate(m_stored);
  shrinkWhenWasteful(d->values);
  shrinkWhenWasteful(d->labelStart);
  shrinkWhenWasteful(d->labelLength);
  shrinkWhenWasteful(d->labelPool);
}

qsizetype GrafData::reservedBytes() const {
  if (!d) return 0;
  return qsizetype(d->values.capacity() * sizeof(float) + d->labelStart.capacity() * sizeof(quint32) +
                   d->labelLength.capacity() * sizeof(quint16) + d->labelPool.capacity());
}

GrafData GrafData::rows(int first, int count) const {
  GrafData part(0, colCount());
  // With 10 stored and 5 counted rows, rows(8, 4) copies 2 and counts 2 as empty. A start past the
  // stored rows gives a negative difference, which becomes 0.
  const int stored = std::clamp(m_stored - first, 0, count);
  part.reserve(stored, 0);
  {
    // The inner block ends the Appender, and so sets the row count of part, before part is used
    // directly again.
    Appender rows(part);
    for (int row = first; row < first + stored; ++row) {
      rows.append(labelBytes(row), d->values.data() + std::size_t(row) * std::size_t(d->colCount));
    }
  }
  part.m_emptyAfter += count - stored;
  return part;
}

bool GrafData::operator==(const GrafData& other) const {
  if (rowCount() != other.rowCount() || colCount() != other.colCount()) return false;
  // Matrices without rows may have no cells at all, so they must not reach the code below.
  if (rowCount() == 0) return true;
  const int storedInBoth = std::min(m_stored, other.m_stored);
  // Rows both copies show of the same cells are the same.
  const int same = d == other.d ? storedInBoth : 0;
  for (int row = same; row < rowCount(); ++row) {
    if (labelBytes(row) != other.labelBytes(row)) return false;
  }
  const std::size_t cols = std::size_t(colCount());
  if (!std::equal(d->values.begin() + std::ptrdiff_t(std::size_t(same) * cols),
                  d->values.begin() + std::ptrdiff_t(std::size_t(storedInBoth) * cols),
                  other.d->values.begin() + std::ptrdiff_t(std::size_t(same) * cols), sameCell)) {
    return false;
  }
  // One matrix may store an empty row that the other only counts; value() gives NaN for the
  // counted one, so the two compare equal.
  for (int row = storedInBoth; row < rowCount(); ++row) {
    for (int col = 1; col <= colCount(); ++col) {
      if (!sameCell(value(row, col), other.value(row, col))) return false;
    }
  }
  return true;
}

GrafData::Appender::Appender(GrafData& rows)
    : m_rows(rows), m_cells(rows.appendable()), m_colCount(std::size_t(m_cells.colCount)) {
  // This must come before open(), which stretches the arrays past m_stored; the empty rows would
  // then be inserted behind the unused room. rememberLabel() in turn needs the pointers that
  // open() takes.
  if (rows.m_emptyAfter > 0) rows.storeEmptyRows(m_cells);
  m_row = rows.m_stored;
  open();
  if (m_row > 0) rememberLabel(m_row - 1);
}

GrafData::Appender::~Appender() {
  close();
  m_rows.m_stored = m_row;
}

void GrafData::Appender::append(QByteArrayView latin1Text, const float* values) {
  // nextValues() may grow and move the arrays, so values must not point into this matrix.
  float* const cells = nextValues();
  for (std::size_t col = 0; col < m_colCount; ++col) cells[col] = values[col];
  append(latin1Text);
}

void GrafData::Appender::storeLabel(QByteArrayView text) {
  GrafData::storeLabel(m_cells, m_row, text);
  // Adding to the pool may move it, so m_lastText is taken anew after each stored text.
  rememberLabel(m_row);
}

void GrafData::Appender::rememberLabel(int row) {
  m_lastStart = m_labelStart[row];
  m_lastLength = m_labelLength[row];
  m_lastText = m_cells.labelPool.data() + m_lastStart;
  // The zeros make the word match the one appendShort() is given: "08:00" fills five bytes and
  // leaves three at zero.
  m_lastWord = 0;
  // An empty text may stand in an empty pool, which has no bytes to copy from.
  if (m_lastLength > 0) {
    std::memcpy(&m_lastWord, m_lastText, std::size_t(std::min<qsizetype>(m_lastLength, sizeof m_lastWord)));
  }
}

void GrafData::Appender::grow() {
  // Cutting back first means a reallocation moves only the rows appended.
  close();
  const std::size_t rows = std::size_t(m_row);
  // The room at least doubles, so moves grow rare: 0 rows get 1024, 500 get 1524 and 5000 get
  // 10000.
  const std::size_t more = std::max<std::size_t>(rows, 1024);
  m_cells.values.reserve((rows + more) * m_colCount);
  m_cells.labelStart.reserve(rows + more);
  m_cells.labelLength.reserve(rows + more);
  open();
}

void GrafData::Appender::open() {
  // The room is the rows all three arrays have capacity for; resizing into
  // it writes nothing (the allocator leaves new cells as they are), and
  // every row is written before the matrix shows it.
  std::size_t room = std::min(m_cells.labelStart.capacity(), m_cells.labelLength.capacity());
  // Room for 1024 labels but 4000 values in 4 columns gives 1000 rows. Without value columns the
  // labels alone decide, and nothing is divided by zero.
  if (m_colCount > 0) room = std::min(room, m_cells.values.capacity() / m_colCount);
  room = std::min<std::size_t>(room, std::size_t(std::numeric_limits<int>::max()));
  m_room = int(room);
  m_cells.values.resize(room * m_colCount);
  m_cells.labelStart.resize(room);
  m_cells.labelLength.resize(room);
  m_values = m_cells.values.data();
  m_labelStart = m_cells.labelStart.data();
  m_labelLength = m_cells.labelLength.data();
}

// Cells::rows() is the size of labelStart, so without this cut the unused room would count as
// rows.
void GrafData::Appender::close() { m_cells.truncate(m_row); }
