#include "graph/commonlinereader.h"

#include "core/decimalnumber.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <tmmintrin.h>
#define KELVORAS_SSSE3 __attribute__((target("ssse3")))
#endif

namespace {

constexpr int MostColumns = 4;  // one 32-bit lane each in a 128-bit register
constexpr int Window = 64;      // bytes looked at from a line's start

}  // namespace

#if defined(KELVORAS_SSSE3)

// Named, not anonymous: CommonLineReader::Shapes holds these.
namespace commonlines {

// How to read the lines of one shape. The key is the line up to its line
// feed, each digit replaced by '0' and the bytes after it zero, with its
// length: the line's shape and nothing else.
struct Shape {
  __m128i key[2] = {};
  int length = -1;
  bool readable = false;   // false: lines of this shape are read by the rules
  int labelLength = 0;     // the text's, from the line's second byte
  __m128i gather[4] = {};  // byte shuffles: the digits of each field into an 8-byte lane
  __m128 divisor = {};     // 10^(digits after the point) per field
  __m128 sign = {};        // the sign bit of each negative field
  __m128 empty = {};       // a quiet NaN for each empty field
};

// The shapes met, found by a hash of their key: a small table of slots
// (it stays in the processor's nearest cache) names each slot's shape. A
// day file has some dozens of shapes; two that fall into one slot, rare
// among so many slots, take turns being worked out again.
struct ShapeTable {
  static constexpr int SlotBits = 12;
  static constexpr std::size_t MostShapes = 256;

  std::vector<std::uint8_t> slotShapes = std::vector<std::uint8_t>(std::size_t(1) << SlotBits);
  // Shape 0 matches no line until it is worked out: where every slot
  // points at first.
  std::vector<Shape> shapes = std::vector<Shape>(1);

  Shape& at(std::uint64_t hash) { return shapes[slotShapes[hash >> (64 - SlotBits)]]; }
  // A shape for the slot of hash, to be worked out: a new one while there
  // is room, else the one the slot names (whose lines are then worked out
  // again when they come).
  Shape& renew(std::uint64_t hash) {
    std::uint8_t& slot = slotShapes[hash >> (64 - SlotBits)];
    if (shapes.size() < MostShapes) {
      slot = std::uint8_t(shapes.size());
      shapes.emplace_back();
    }
    return shapes[slot];
  }
};

}  // namespace commonlines

using commonlines::Shape;
using commonlines::ShapeTable;

struct CommonLineReader::Shapes {
  ShapeTable table;
};

namespace {

// 32 bytes kept, then 32 dropped: loaded from 32 - n, the mask of the first
// n bytes.
alignas(64) constexpr std::uint8_t FirstBytes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

KELVORAS_SSSE3 inline std::uint32_t bytesEqual(__m128i low, __m128i high, char c) {
  const __m128i wanted = _mm_set1_epi8(c);
  return std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(low, wanted))) |
         (std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(high, wanted))) << 16);
}

// Works out how lines of the shape in key are read, or that they are not.
KELVORAS_SSSE3 void describe(Shape& shape, __m128i key0, __m128i key1, int length, int colCount) {
  shape.key[0] = key0;
  shape.key[1] = key1;
  shape.length = length;
  shape.readable = false;
  alignas(16) char bytes[32];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), key0);
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes + 16), key1);
  alignas(16) std::int8_t gather[4][16];
  std::memset(gather, -1, sizeof gather);  // -1 gives a zero byte: a leading zero digit
  alignas(16) float divisor[4] = {1, 1, 1, 1};
  alignas(16) std::uint32_t sign[4] = {};
  alignas(16) std::uint32_t empty[4] = {};
  int fieldsEnd = length;
  if (fieldsEnd > 0 && bytes[fieldsEnd - 1] == '\r') --fieldsEnd;  // the CR of CR LF
  // The text: quotes at both ends, none between, then the first comma.
  const char* const comma = static_cast<const char*>(std::memchr(bytes, ',', std::size_t(fieldsEnd)));
  if (!comma) return;
  const int firstComma = int(comma - bytes);
  if (firstComma < 2 || bytes[0] != '"' || bytes[firstComma - 1] != '"' ||
      std::memchr(bytes + 1, '"', std::size_t(firstComma - 2))) {
    return;
  }
  shape.labelLength = firstComma - 2;
  int col = 0;
  for (int at = firstComma; at < fieldsEnd; ++col) {
    if (bytes[at] != ',' || col == colCount) return;
    int start = at + 1;
    int stop = start;
    while (stop < fieldsEnd && bytes[stop] != ',') ++stop;
    at = stop;
    if (start == stop) {
      empty[col] = 0x7FC00000u;
      continue;
    }
    if (bytes[start] == '-') {
      sign[col] = 0x80000000u;
      ++start;
    }
    int point = -1;
    int digits = 0;
    for (int i = start; i < stop; ++i) {
      if (bytes[i] == '.' && point < 0) {
        point = i;
      } else if (bytes[i] == '0') {
        ++digits;
      } else {
        return;  // a second point or sign, a blank, a quote, any other byte
      }
    }
    if (digits == 0 || digits > 7) return;
    divisor[col] = DecimalNumber::ExactPowersOfTen[point < 0 ? 0 : stop - point - 1];
    // The digits right-aligned in lane col: fields 0 and 1 in the first
    // register, 2 and 3 in the second; bytes 16.. come from the second half.
    int place = 7;
    for (int i = stop - 1; i >= start; --i) {
      if (i == point) continue;
      gather[(col / 2) * 2 + (i >= 16)][(col % 2) * 8 + place] = std::int8_t(i % 16);
      --place;
    }
  }
  if (col != colCount) return;
  for (int i = 0; i < 4; ++i) shape.gather[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(gather[i]));
  shape.divisor = _mm_load_ps(divisor);
  shape.sign = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(sign)));
  shape.empty = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(empty)));
  shape.readable = true;
}

// Reads the line at p into its text and its values, four lanes (the first
// colCount hold the line's values).
[[gnu::always_inline]] KELVORAS_SSSE3 inline const char* readCommonLine(ShapeTable& table, int colCount,
                                                 const char* p, const char* end,
                                                 QByteArrayView& label, __m128& cells) {
  if (end - p < Window) return nullptr;
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const std::uint32_t lineFeeds = bytesEqual(low, high, '\n');
  if (lineFeeds == 0) return nullptr;
  const int lineFeed = std::countr_zero(lineFeeds);
  // Shorter than a quoted text and a comma a column (a blank line, say):
  // not worth a look in the table.
  if (lineFeed < 2 + colCount) return nullptr;
  // The shape: the line with its digits as '0' (the label's too), nothing
  // after its end. The text's quotes and the commas are in the shape.
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i value0 = _mm_sub_epi8(low, zero);  // a digit's value, junk elsewhere
  const __m128i value1 = _mm_sub_epi8(high, zero);
  const __m128i digit0 = _mm_cmpeq_epi8(_mm_min_epu8(value0, nine), value0);
  const __m128i digit1 = _mm_cmpeq_epi8(_mm_min_epu8(value1, nine), value1);
  const int length = lineFeed;
  const __m128i* const first = reinterpret_cast<const __m128i*>(FirstBytes + 32 - length);
  const __m128i key0 = _mm_and_si128(_mm_sub_epi8(low, _mm_and_si128(digit0, value0)), _mm_loadu_si128(first));
  const __m128i key1 = _mm_and_si128(_mm_sub_epi8(high, _mm_and_si128(digit1, value1)), _mm_loadu_si128(first + 1));
  const auto word0 = std::uint64_t(_mm_cvtsi128_si64(key0));
  const auto word1 = std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(key0, key0)));
  const auto word2 = std::uint64_t(_mm_cvtsi128_si64(key1));
  const auto word3 = std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(key1, key1)));
  const std::uint64_t hash = (word0 * 0x9E3779B97F4A7C15ull) ^ (word1 * 0xC2B2AE3D27D4EB4Full) ^
                             (word2 * 0x165667B19E3779F9ull) ^ (word3 * 0x27D4EB2F165667C5ull) ^
                             std::uint64_t(length);
  Shape* shape = &table.at(hash);
  const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(key0, shape->key[0]), _mm_cmpeq_epi8(key1, shape->key[1]));
  if (_mm_movemask_epi8(same) != 0xFFFF || shape->length != length) {
    shape = &table.renew(hash);
    describe(*shape, key0, key1, length, colCount);
  }
  if (!shape->readable) return nullptr;

  // Eight digits per lane become one number: pairs, then fours, then eights.
  const __m128i fields01 = _mm_or_si128(_mm_shuffle_epi8(value0, shape->gather[0]), _mm_shuffle_epi8(value1, shape->gather[1]));
  const __m128i fields23 = _mm_or_si128(_mm_shuffle_epi8(value0, shape->gather[2]), _mm_shuffle_epi8(value1, shape->gather[3]));
  const __m128i tens = _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1);
  const __m128i hundreds = _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1);
  const __m128i myriads = _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1);
  const __m128i fours01 = _mm_madd_epi16(_mm_maddubs_epi16(fields01, tens), hundreds);
  const __m128i fours23 = _mm_madd_epi16(_mm_maddubs_epi16(fields23, tens), hundreds);
  const __m128i whole = _mm_madd_epi16(_mm_packs_epi32(fours01, fours23), myriads);
  const __m128 v = _mm_div_ps(_mm_cvtepi32_ps(whole), shape->divisor);
  cells = _mm_or_ps(_mm_xor_ps(v, shape->sign), shape->empty);
  label = QByteArrayView(p + 1, shape->labelLength);
  return p + lineFeed + 1;
}

// The first colCount lanes of cells into values.
[[gnu::always_inline]] KELVORAS_SSSE3 inline void storeCells(__m128 cells, int colCount, float* values) {
  if (colCount == MostColumns) {
    _mm_storeu_ps(values, cells);
  } else {
    alignas(16) float all[MostColumns];
    _mm_store_ps(all, cells);
    std::memcpy(values, all, sizeof(float) * std::size_t(colCount));
  }
}

// A run of lines in one call: the table and the bytes stay in registers
// from line to line, and each line's values go straight into the matrix.
KELVORAS_SSSE3 const char* readCommonRun(ShapeTable& table, int colCount, const char* p,
                                         const char* end, GrafData::Appender& rows, int mostRows) {
  QByteArrayView label;
  __m128 cells;
  while (rows.rowCount() < mostRows) {
    const char* const next = readCommonLine(table, colCount, p, end, label, cells);
    if (!next) break;
    storeCells(cells, colCount, rows.nextValues());
    if (label.size() <= 8) {
      // The text starts at the line's second byte, and the line's 64 bytes
      // can be read.
      quint64 word = 0;
      std::memcpy(&word, label.data(), 8);
      rows.appendShort(label, label.size() == 8 ? word : word & ((quint64(1) << (8 * label.size())) - 1));
    } else {
      rows.append(label);
    }
    p = next;
  }
  return p;
}

bool processorHasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

}  // namespace

#else

struct CommonLineReader::Shapes {};

#endif

CommonLineReader::CommonLineReader(int colCount, bool on)
    : m_colCount(colCount),
      // Four lanes hold the values of one line: more columns are read by the rules.
      m_on(on && fast() && colCount >= 1 && colCount <= MostColumns) {}

CommonLineReader::~CommonLineReader() = default;

bool CommonLineReader::fast() {
#if defined(KELVORAS_SSSE3)
  return processorHasSsse3();
#else
  return false;
#endif
}

bool CommonLineReader::shapes(qsizetype bytes) {
  // Made on the first run of bytes long enough for a line to be read whole:
  // short files never pay for the table.
  if (!m_shapes && bytes >= Window) m_shapes = std::make_unique<Shapes>();
  return m_shapes != nullptr;
}

const char* CommonLineReader::readRunWhenOn(const char* p, const char* end, GrafData::Appender& rows,
                                            int mostRows) {
#if defined(KELVORAS_SSSE3)
  if (shapes(end - p)) return readCommonRun(m_shapes->table, m_colCount, p, end, rows, mostRows);
#endif
  (void)end, (void)rows, (void)mostRows;
  return p;
}
