/*
 * Checks the two ways a float becomes text: singleRecordText, with a point under any default
 * locale, and readoutText, with the separator of the locale it is given. Both keep at most seven
 * significant digits, so one table serves both. The record text is also read back through
 * readNumberRule, which ties the writing and reading rules together.
 */
#include "core/numberrule.h"
#include "core/numbertext.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct TextCase {
  const char* name;
  float value;
  const char* record;  // with a point, as singleRecordText writes it
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Seven digits is the limit: 1234567 stays as it is, while 12345678 is rounded to 1.234568E+07.
// The exponent form starts at 1E+07 for large values and below 0.0001 for small ones. Negative
// zero loses its sign.
const TextCase textCases[] = {
    {"one_decimal", 23.5f, "23.5"},
    {"two_decimals", 21.37f, "21.37"},
    {"whole_negative", -4.0f, "-4"},
    {"zero", 0.0f, "0"},
    {"negative_zero", -0.0f, "0"},
    {"half", 0.5f, "0.5"},
    {"negative_below_one", -0.25f, "-0.25"},
    {"hundred", 100.0f, "100"},
    {"seven_digits", 1234567.0f, "1234567"},
    {"third", 1.0f / 3.0f, "0.3333333"},
    {"rounded_to_seven_digits", 2.7182818f, "2.718282"},
    {"small_without_exponent", 0.0001f, "0.0001"},
    {"eight_digits", 12345678.0f, "1.234568E+07"},
    {"ten_million", 1e7f, "1E+07"},
    {"large", 1e10f, "1E+10"},
    {"small", 1e-5f, "1E-05"},
    {"largest_single", std::numeric_limits<float>::max(), "3.402823E+38"},
    {"negative_small", -2.5e-7f, "-2.5E-07"},
};

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, RecordTextHasAPointWhateverTheDefaultLocale) {
  // A default-constructed QLocale is the current default, kept here to be put back.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QString text = singleRecordText(GetParam().value);
  // Restored before the check, so that later tests do not run under the German locale.
  QLocale::setDefault(before);
  EXPECT_EQ(text, QString::fromLatin1(GetParam().record));
}

TEST_P(NumberTextTest, RecordTextReadsBackToTheSameSevenDigits) {
  const float value = GetParam().value;
  const std::optional<double> read = readNumberRule(singleRecordText(value));
  ASSERT_TRUE(read.has_value());
  // Texts are compared because seven digits do not name every float: 1/3 is written as 0.3333333,
  // which reads back as a neighbouring float with the same text.
  EXPECT_EQ(singleRecordText(float(*read)), singleRecordText(value));
  // Zero would divide by zero. Elsewhere rounding to seven digits shifts a value by at most 5e-7
  // of itself, inside the tolerance.
  if (value != 0.0f) {
    EXPECT_NEAR(*read / double(value), 1.0, 1e-6);
  }
}

TEST_P(NumberTextTest, ReadoutUsesTheLocaleSeparator) {
  QString withComma = QString::fromLatin1(GetParam().record);
  withComma.replace(u'.', u',');
  EXPECT_EQ(readoutText(GetParam().value, QLocale(QLocale::German, QLocale::Germany)), withComma);
  EXPECT_EQ(readoutText(GetParam().value, QLocale(QLocale::English, QLocale::UnitedStates)),
            QString::fromLatin1(GetParam().record));
}

INSTANTIATE_TEST_SUITE_P(Values, NumberTextTest, ::testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberText, ReadoutHasNoGroupSeparators) {
  // German groups thousands with '.', English with ','; neither may appear.
  EXPECT_EQ(readoutText(1234567.0f, QLocale(QLocale::German, QLocale::Germany)), "1234567");
  EXPECT_EQ(readoutText(-98765.5f, QLocale(QLocale::English, QLocale::UnitedStates)), "-98765.5");
}

TEST(NumberText, NotFiniteGivesEmptyText) {
  EXPECT_EQ(singleRecordText(std::numeric_limits<float>::quiet_NaN()), "");
  EXPECT_EQ(singleRecordText(std::numeric_limits<float>::infinity()), "");
  EXPECT_EQ(readoutText(-std::numeric_limits<float>::infinity(), QLocale::c()), "");
}

}  // namespace
