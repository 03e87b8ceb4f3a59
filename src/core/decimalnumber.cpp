#include "core/decimalnumber.h"

#include <charconv>
#include <system_error>

void DecimalNumber::addRestDigit(int digit, bool inFraction) {
  m_rest += char('0' + digit);
  m_restNonZero = m_restNonZero || digit != 0;
  if (!inFraction) ++m_power;
}

template <class T>
std::optional<T> DecimalNumber::valueOfText() const {
  const T sign = m_negative ? T(-1) : T(1);
  if (m_mantissa == 0) return sign * T(0);
  // The library's exact reader on the digits written plainly.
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

template std::optional<float> DecimalNumber::valueOfText<float>() const;
template std::optional<double> DecimalNumber::valueOfText<double>() const;
