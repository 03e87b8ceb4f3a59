/*
 * Gives texts to readNumberRule and checks the number read from their beginning. Three outcomes
 * are kept apart: a value, 0 where the text starts with no number, and nothing where the number
 * exceeds a double. Reading stops at the first character that cannot continue the number, and what
 * follows is ignored. A last test does the same with a million digits.
 */
#include "core/numberrule.h"

#include <QString>
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>

namespace {

// The expected value is 0 both for a text that says zero and for one without a number, so a caller
// cannot tell these two apart.
struct NumberCase {
  const char* name;
  QString text;
  std::optional<double> expected;  // nothing: too large for a double
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

// Blanks, tabs and line feeds are passed over even between digits, so " 2 3" is 23, but a carriage
// return ends the number. In "hex_largest_double" 13 F and an 8 give 53 one bits, and 242 zeros
// fill up to 256 digits, or 1024 bits: exactly DBL_MAX. With 256 F the value would round up to
// 2^1024, so there is no result. In "many_fraction_zeros_and_exponent" 10^-400 and 10^400 do not
// fit a double by themselves; only together do they give 1.
const NumberCase numberCases[] = {
    {"plain", "23.5", 23.5},
    {"blanks_inside_digits", " 2 3", 23},
    {"tabs_and_line_feeds_anywhere", "\t-\n4 . 5", -4.5},
    {"plus_sign", "+7", 7},
    {"leading_point", ".5", 0.5},
    {"trailing_point", "5.", 5},
    {"exponent_e", "1.5E3", 1500},
    {"exponent_lower_e", "1.5e3", 1500},
    {"exponent_d", "2D2", 200},
    {"exponent_d_negative", "2d-2", 0.02},
    {"exponent_plus", "1E+2", 100},
    {"exponent_with_blanks", "1 E - 2", 0.01},
    {"letter_without_exponent_digits", "1E", 1},
    {"exponent_sign_without_digits", "1E+", 1},
    {"exponent_letter_then_junk", "7Dx", 7},
    {"stops_at_letter", "12abc", 12},
    {"second_point_stops", "1.2.3", 1.2},
    {"comma_stops", "1,5", 1},
    {"carriage_return_stops", "5\r6", 5},
    {"two_signs", "--5", 0},
    {"empty", "", 0},
    {"only_blanks", "  \t", 0},
    {"letters", "abc", 0},
    {"lone_point", ".", 0},
    {"lone_sign", "-", 0},
    {"point_then_exponent", ".E5", 0},
    {"nan_is_no_number", "nan", 0},
    {"inf_is_no_number", "inf", 0},
    {"negative_infinity_is_no_number", "-Infinity", 0},
    {"c_hex_prefix_reads_the_zero", "0x1F", 0},
    {"arabic_indic_digit", QString(QChar(0x0663)), 0},
    {"hex", "&HFF", 255},
    {"hex_lower_case", "&hff", 255},
    {"hex_is_not_negative", "&HFFFF", 65535},
    {"hex_stops_at_non_digit", "&HFG", 15},
    {"hex_without_digits", "&H", 0},
    {"hex_with_blanks", "& H 1 0", 16},
    {"hex_point_stops", "&H10.8", 16},
    {"octal", "&O17", 15},
    {"octal_lower_case", "&o777", 511},
    {"octal_stops_at_8", "&O8", 0},
    {"octal_long", "&O1777777777777777777777", 18446744073709551615.0},
    {"unknown_radix", "&X1", 0},
    {"sign_before_radix", "-&H10", 0},
    {"largest_double", "1.7976931348623157E308", DBL_MAX},
    {"too_large", "1.8E308", std::nullopt},
    {"too_large_negative", "-1E999", std::nullopt},
    {"huge_exponent", "1E99999999999999999999", std::nullopt},
    {"too_small_gives_zero", "1E-999", 0},
    {"huge_negative_exponent", "1E-99999999999999999999", 0},
    {"zero_with_huge_exponent", "0E999999", 0},
    {"smallest_subnormal", "4.9406564584124654E-324", 4.9406564584124654E-324},
    {"many_digits_too_large", "1" + QString(400, u'0'), std::nullopt},
    {"many_fraction_zeros_and_exponent", "0." + QString(399, u'0') + "1E400", 1},
    {"hex_too_large", "&H" + QString(257, u'F'), std::nullopt},
    {"hex_rounding_up_beyond_double", "&H" + QString(256, u'F'), std::nullopt},
    {"hex_largest_double", "&H" + QString(13, u'F') + "8" + QString(242, u'0'), DBL_MAX},
};

class NumberRuleTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberRuleTest, ReadsTheLeadingNumber) {
  const NumberCase& row = GetParam();
  const std::optional<double> read = readNumberRule(row.text);
  ASSERT_EQ(read.has_value(), row.expected.has_value());
  if (row.expected) {
    // Allows a difference of four units in the last place, and takes 0 and -0 as equal.
    EXPECT_DOUBLE_EQ(*read, *row.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, NumberRuleTest, ::testing::ValuesIn(numberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberRule, ReadsAMillionDigitsWithoutTrouble) {
  // Cutting one third after a million digits changes it far less than a double can show, so the
  // expected value is that of 1.0 / 3.0.
  const QString digits = "0." + QString(1'000'000, u'3');
  const std::optional<double> read = readNumberRule(digits);
  // Dereferencing an empty optional is undefined, so the test must end here if nothing was read.
  ASSERT_TRUE(read.has_value());
  EXPECT_DOUBLE_EQ(*read, 1.0 / 3.0);
}

}  // namespace
