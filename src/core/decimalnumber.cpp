#include "core/decimalnumber.h"

#include <charconv>
#include <iterator>
#include <limits>
#include <system_error>

namespace {

// Powers of ten a type holds exactly, and the mantissas below which it holds
// every whole number: their product or quotient is rounded once, so it is the
// nearest value.
template <class T>
struct Exact;
template <>
struct Exact<float> {
  static constexpr const float (&Powers)[11] = DecimalNumber::ExactPowersOfTen;
  static constexpr std::uint64_t MantissaBound = std::uint64_t(1) << 24;
};
template <>
struct Exact<double> {
  static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  static constexpr std::uint64_t MantissaBound = std::uint64_t(1) << 53;
};

}  // namespace

void DecimalNumber::addDigit(int digit, bool inFraction) {
  m_anyDigit = true;
  if (m_kept < MaxKeptDigits) {
    m_mantissa = m_mantissa * 10 + std::uint64_t(digit);
    if (m_mantissa != 0) ++m_kept;  // leading zeros are no significant digits
    if (inFraction) --m_power;
    return;
  }
  m_rest += char('0' + digit);
  m_restNonZero = m_restNonZero || digit != 0;
  if (!inFraction) ++m_power;
}

std::optional<float> DecimalNumber::toFloat() const { return value<float>(); }
std::optional<double> DecimalNumber::toDouble() const { return value<double>(); }

template <class T>
std::optional<T> DecimalNumber::value() const {
  const T sign = m_negative ? T(-1) : T(1);
  if (m_mantissa == 0) return sign * T(0);
  constexpr auto MaxExactPower = std::int64_t(std::size(Exact<T>::Powers)) - 1;
  if (!m_restNonZero && m_mantissa < Exact<T>::MantissaBound && m_power >= -MaxExactPower &&
      m_power <= MaxExactPower) {
    const T m = T(m_mantissa);
    return sign * (m_power < 0 ? m / Exact<T>::Powers[-m_power] : m * Exact<T>::Powers[m_power]);
  }
  // Rare forms (many digits, large exponents): the library's exact reader
  // on the digits written plainly.
  std::string text = std::to_string(m_mantissa);
  std::int64_t power = m_power;
  if (m_restNonZero) {
    text += m_rest;
    power -= std::int64_t(m_rest.size());
  }
  text += 'e';
  text += std::to_string(power);
  T v = 0;
  const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error == std::errc::result_out_of_range) {
    // Too large when the leading digit stands at or above 10^0 (an overflow
    // needs far more), else too small.
    if (m_power + m_kept > 0) return std::nullopt;
    return sign * T(0);
  }
  if (error != std::errc()) return std::nullopt;
  return sign * v;
}
