/*
 * Converts the numbers that value() in the header cannot round exactly with one multiplication or
 * division. Digits and power become text such as "12345e-2", which std::from_chars reads as
 * 123.45; the sign is put on last.
 */
#include "core/decimalnumber.h"

#include <charconv>
#include <system_error>
#include <type_traits>

void DecimalNumber::setLong(const std::string& digits, std::int64_t power) {
  m_long = true;
  m_longFloat = nearest<float>(digits, power);
  m_longDouble = nearest<double>(digits, power);
}

template <class T>
std::optional<T> DecimalNumber::nearest(const std::string& digits, std::int64_t power) {
  if (digits.empty()) return T(0);
  const std::string text = digits + 'e' + std::to_string(power);
  T v = 0;
  const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // For a float, "1" with power 50 gives 51 and no value; with power -60 it gives -59 and 0.
  if (error == std::errc::result_out_of_range) {
    // Too large when the digits reach above 10^0 after the power (an
    // overflow needs far more), else too small.
    if (power + std::int64_t(digits.size()) > 0) return std::nullopt;
    return T(0);
  }
  if (error != std::errc()) return std::nullopt;
  return v;
}

template <class T>
std::optional<T> DecimalNumber::valueOfText() const {
  const std::optional<T> v = [&]() -> std::optional<T> {
    if constexpr (std::is_same_v<T, float>) {
      if (m_long) return m_longFloat;
    } else {
      if (m_long) return m_longDouble;
    }
    // A zero mantissa goes in as no digits, so 0 with a huge exponent is still 0.
    return nearest<T>(m_mantissa == 0 ? std::string() : std::to_string(m_mantissa), m_power);
  }();
  if (!v) return std::nullopt;
  return m_negative ? -*v : *v;
}

// The header's value() calls these from other source files, which would not link without them.
template std::optional<float> DecimalNumber::valueOfText<float>() const;
template std::optional<double> DecimalNumber::valueOfText<double>() const;
