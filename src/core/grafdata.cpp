#include "core/grafdata.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr float Empty = std::numeric_limits<float>::quiet_NaN();

bool sameCell(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

template <typename T>
void copyWithRoom(std::vector<T>& to, const std::vector<T>& from) {
  to.reserve(from.size() + from.size() / 256 + 256);
  to.assign(from.begin(), from.end());
}
}  // namespace

GrafData::Cells::Cells(const Cells& other) : QSharedData(other), rows(other.rows), colCount(other.colCount) {
  copyWithRoom(values, other.values);
  copyWithRoom(labelStart, other.labelStart);
  copyWithRoom(labelLength, other.labelLength);
  copyWithRoom(labelPool, other.labelPool);
}

GrafData::GrafData(int rows, int colCount) : d(new Cells) {
  d->rows = std::max(rows, 0);
  d->colCount = std::max(colCount, 0);
  d->values.assign(std::size_t(d->rows) * std::size_t(d->colCount), Empty);
  d->labelStart.assign(std::size_t(d->rows), 0);
  d->labelLength.assign(std::size_t(d->rows), 0);
}

QString GrafData::label(int row) const { return QString::fromLatin1(labelBytes(row)); }

QByteArrayView GrafData::labelBytes(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return QByteArrayView(d->labelPool.data() + d->labelStart[std::size_t(row)],
                        d->labelLength[std::size_t(row)]);
}

void GrafData::storeLabel(Cells& cells, int row, QByteArrayView text) {
  const qsizetype length = std::min<qsizetype>(text.size(), MaxLabelBytes);
  // Offsets are 32-bit to keep a million rows small; text past 4 GiB of
  // labels (no real log file comes near) is stored empty rather than wrong.
  if (qsizetype(cells.labelPool.size()) + length > qsizetype(std::numeric_limits<quint32>::max())) {
    cells.labelStart[std::size_t(row)] = 0;
    cells.labelLength[std::size_t(row)] = 0;
    return;
  }
  cells.labelStart[std::size_t(row)] = quint32(cells.labelPool.size());
  cells.labelLength[std::size_t(row)] = quint16(length);
  cells.labelPool.insert(cells.labelPool.end(), text.data(), text.data() + length);
}

void GrafData::setLabel(int row, QByteArrayView latin1Text) {
  if (row < 0 || row >= rowCount()) return;
  storeLabel(*d, row, latin1Text);
}

void GrafData::setValue(int row, int col, float v) {
  if (row < 0 || row >= rowCount() || col < 1 || col > colCount()) return;
  d->values[std::size_t(row) * std::size_t(d->colCount) + std::size_t(col - 1)] = v;
}

void GrafData::appendRow(QByteArrayView latin1Text, const float* values) {
  if (!d) d = new Cells;
  Cells& cells = *d;
  const int row = cells.rows;
  ++cells.rows;
  // Compared and copied byte by byte, in place: a reader appends a million
  // rows at a time, and a call into the C library's memcmp or memmove for
  // a few bytes a row made a whole read six times slower on processors
  // whose library picks its AVX-512 forms.
  bool asBefore = row > 0 && cells.labelLength.back() == latin1Text.size();
  const char* const before = asBefore ? cells.labelPool.data() + cells.labelStart.back() : nullptr;
  for (qsizetype i = 0; asBefore && i < latin1Text.size(); ++i) asBefore = before[i] == latin1Text[i];
  if (asBefore) {
    cells.labelStart.push_back(cells.labelStart.back());
    cells.labelLength.push_back(cells.labelLength.back());
  } else {
    cells.labelStart.push_back(0);
    cells.labelLength.push_back(0);
    storeLabel(cells, row, latin1Text);
  }
  for (int col = 0; col < cells.colCount; ++col) cells.values.push_back(values[col]);
}

void GrafData::removeLastRow() {
  if (rowCount() == 0) return;
  Cells& cells = *d;
  --cells.rows;
  // Its text stays in the pool: rows set out of order may share the pool's end.
  cells.labelStart.pop_back();
  cells.labelLength.pop_back();
  cells.values.resize(cells.values.size() - std::size_t(cells.colCount));
}

void GrafData::reserve(int rows, qsizetype labelBytes) {
  if (!d) d = new Cells;
  d->values.reserve(std::size_t(std::max(rows, 0)) * std::size_t(d->colCount));
  d->labelStart.reserve(std::size_t(std::max(rows, 0)));
  d->labelLength.reserve(std::size_t(std::max(rows, 0)));
  d->labelPool.reserve(std::size_t(std::max<qsizetype>(labelBytes, 0)));
}

void GrafData::squeeze() {
  if (!d) return;
  d->values.shrink_to_fit();
  d->labelStart.shrink_to_fit();
  d->labelLength.shrink_to_fit();
  d->labelPool.shrink_to_fit();
}

qsizetype GrafData::reservedBytes() const {
  if (!d) return 0;
  return qsizetype(d->values.capacity() * sizeof(float) + d->labelStart.capacity() * sizeof(quint32) +
                   d->labelLength.capacity() * sizeof(quint16) + d->labelPool.capacity());
}

GrafData GrafData::rows(int first, int count) const {
  GrafData part(0, colCount());
  part.reserve(count, 0);
  for (int row = first; row < first + count; ++row) {
    part.appendRow(labelBytes(row),
                   d->values.data() + std::size_t(row) * std::size_t(d->colCount));
  }
  return part;
}

bool GrafData::operator==(const GrafData& other) const {
  if (rowCount() != other.rowCount() || colCount() != other.colCount()) return false;
  if (rowCount() == 0 || d == other.d) return true;
  for (int row = 0; row < rowCount(); ++row) {
    if (labelBytes(row) != other.labelBytes(row)) return false;
  }
  return std::equal(d->values.begin(), d->values.end(), other.d->values.begin(), sameCell);
}
