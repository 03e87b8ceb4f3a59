/*
 * Runs texts through a cursor into DecimalNumber::scan and turns the scanned number into a float
 * and a double, each straight from the number. A table row gives the text, the count of characters
 * the scan may take and both results. The count matters because a caller goes on reading where the
 * number ended. Results are compared exactly, not within a tolerance, since the nearest value is
 * demanded.
 */
#include "core/decimalnumber.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <string>

namespace {

// A text read character by character, nothing passed over.
class TextCursor {
public:
  explicit TextCursor(const std::string& text) : m_text(text) {}
  // Past the end this gives NUL, which ends a number like any other foreign character, so scan
  // needs no separate test for the end.
  char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
  // There is no check against the end. A scan that took one character too many would show as a
  // position above the row's count.
  void take() { ++m_pos; }
  std::size_t position() const { return m_pos; }

private:
  std::string m_text;
  std::size_t m_pos = 0;
};

// Too large and too small differ: "1e39" has no float at all, while "-1e-50" has one, a zero that
// keeps its minus sign.
struct DecimalCase {
  const char* name;
  std::string text;
  bool letterD;
  std::size_t read;                 // characters that belong to the number
  std::optional<float> asFloat;     // nothing: too large
  std::optional<double> asDouble;
};
// GoogleTest finds this by argument lookup and prints the row's name in place of the raw bytes of
// the struct.
void PrintTo(const DecimalCase& c, std::ostream* os) { *os << c.name; }

// Near 2^24 floats are 2 apart, so 16777217 lies halfway between 16777216 and 16777218, and a tie
// would go to the even 16777216. The late 1 in "16777217.00000000000000000001" decides for
// 16777218. A detour through double would lose that digit and end at 16777216.
const DecimalCase decimalCases[] = {
    {"whole", "42", false, 2, 42.0f, 42.0},
    {"fraction_rounds_once_to_float", "21.37", false, 5, 21.37f, 21.37},
    {"negative_zero", "-0.0", false, 4, -0.0f, -0.0},
    {"plus", "+.5", false, 3, 0.5f, 0.5},
    {"leading_zeros_are_not_significant", "0000000000000000000000001.5", false, 27, 1.5f, 1.5},
    {"exponent", "1.5e3", false, 5, 1500.0f, 1500.0},
    {"d_exponent_when_asked", "2D-2", true, 4, 0.02f, 0.02},
    {"d_is_no_exponent_otherwise", "2D-2", false, 1, 2.0f, 2.0},
    {"letter_without_digits_stays", "7E+x", false, 1, 7.0f, 7.0},
    {"second_point_stops", "1.2.3", false, 3, 1.2f, 1.2},
    {"many_digits_round_from_all_of_them", "0.1000000000000000000000000001", false, 30, 0.1f,
     0.1},
    {"many_digits_negative", "-0.1000000000000000000000000001", false, 31, -0.1f, -0.1},
    {"many_zeros_are_zero", "-0.00000000000000000000000000", false, 29, -0.0f, -0.0},
    {"many_digits_with_exponent", "1234567890123456789012e-21", false, 26, 1.234567890123456789012f,
     1.234567890123456789012},
    {"beyond_the_exact_powers", "1e-11", false, 5, 1e-11f, 1e-11},
    {"float_halfway_decided_by_a_late_digit", "16777217.00000000000000000001", false, 29,
     16777218.0f, 16777217.0},
    {"too_large_for_a_float_only", "1e39", false, 4, std::nullopt, 1e39},
    {"too_small_for_a_float_only", "-1e-50", false, 6, -0.0f, -1e-50},
    {"largest_double", "1.7976931348623157E308", false, 22, std::nullopt, DBL_MAX},
    {"too_large", "1" + std::string(400, '0'), false, 401, std::nullopt, std::nullopt},
    {"too_small", "1e-999", false, 6, 0.0f, 0.0},
    {"zero_with_huge_exponent", "0e99999999999999", false, 16, 0.0f, 0.0},
};

class DecimalNumberTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalNumberTest, ReadsTheNearestValue) {
  const DecimalCase& row = GetParam();
  TextCursor in(row.text);
  const DecimalNumber number = DecimalNumber::scan(in, row.letterD);
  EXPECT_TRUE(number.hasDigits());
  EXPECT_EQ(in.position(), row.read);
  const std::optional<float> f = number.toFloat();
  // Stops the test on a mismatch, so the expected value is only dereferenced when it exists.
  ASSERT_EQ(f.has_value(), row.asFloat.has_value());
  if (f) {
    EXPECT_EQ(*f, *row.asFloat);
    // -0.0 == 0.0 holds, so the comparison above cannot tell a lost sign.
    EXPECT_EQ(std::signbit(*f), std::signbit(*row.asFloat));
  }
  const std::optional<double> d = number.toDouble();
  ASSERT_EQ(d.has_value(), row.asDouble.has_value());
  if (d) {
    EXPECT_EQ(*d, *row.asDouble);
    EXPECT_EQ(std::signbit(*d), std::signbit(*row.asDouble));
  }
}

// The row's name becomes part of the test name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, DecimalNumberTest, ::testing::ValuesIn(decimalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a digit there is no number; the sign it may have read is taken.
TEST(DecimalNumber, TextsWithoutDigitsAreNoNumber) {
  for (const std::string text : {"", "-", ".", "-.e5", "e5", "abc"}) {
    SCOPED_TRACE(text);
    TextCursor in(text);
    EXPECT_FALSE(DecimalNumber::scan(in, true).hasDigits());
  }
}

}  // namespace
