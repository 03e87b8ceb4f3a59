#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

// The one reader of decimal numbers: a sign, digits with at most one point
// and an exponent, gathered into a mantissa and a power of ten, then turned
// into the nearest float or double. The log's value fields and the number
// rule of the replies and settings files read through it; each caller keeps
// its own rules around it (what may stand between the characters, which
// exponent letters count, what a text without digits means).
//
// The characters come from a cursor: peek() gives the next character that
// counts (0 at the end) and take() passes it. A cursor is copied to look
// ahead, so it is a small value.
class DecimalNumber {
public:
  // Reads a number at the cursor and leaves it after the number. An
  // exponent letter not followed by digits (after an optional sign) is no
  // part of the number: the cursor stays before it. letterD: D and d mark an
  // exponent too.
  template <class Cursor>
  [[gnu::always_inline]] static DecimalNumber scan(Cursor& in, bool letterD);

  // Whether the number had a digit; without one it is no number.
  bool hasDigits() const { return m_anyDigit; }

  // The nearest value; nothing when it is too large for the type. A value
  // too small for the type is 0 with the number's sign.
  std::optional<float> toFloat() const { return value<float>(); }
  std::optional<double> toDouble() const { return value<double>(); }

  // Powers of ten a float holds exactly: a mantissa below 2^24 times or
  // divided by one of them is rounded once, so the result is the nearest
  // float. Other readers of the log's numbers round with them too.
  static constexpr float ExactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                               1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

private:
  // Significant digits gathered in the mantissa: 19 always fit 64 bits.
  static constexpr int MaxKeptDigits = 19;
  // Beyond any exponent a double can use and any digit count a text holds.
  static constexpr std::int64_t ExponentCap = 2'000'000'000;

  template <class Char>
  static bool isDigit(Char c) { return c >= '0' && c <= '9'; }
  // A significant digit past the kept ones.
  void addRestDigit(int digit, bool inFraction);
  // Powers of ten a type holds exactly, and the bound below which it holds
  // every whole number: their product or quotient is rounded once, so it is
  // the nearest value.
  template <class T>
  struct Exact;
  template <class T>
  std::optional<T> value() const;
  // The same for the rare forms (many digits, large exponents).
  template <class T>
  std::optional<T> valueOfText() const;

  bool m_negative = false;
  bool m_anyDigit = false;
  std::uint64_t m_mantissa = 0;  // the first MaxKeptDigits significant digits
  int m_kept = 0;
  std::string m_rest;            // the significant digits after them, rarely any
  bool m_restNonZero = false;
  std::int64_t m_power = 0;      // the value is m_mantissa * 10^m_power, the rest aside
};

template <>
struct DecimalNumber::Exact<float> {
  static constexpr const float (&Powers)[11] = ExactPowersOfTen;
  static constexpr std::uint64_t MantissaBound = std::uint64_t(1) << 24;
};
template <>
struct DecimalNumber::Exact<double> {
  static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  static constexpr std::uint64_t MantissaBound = std::uint64_t(1) << 53;
};

template <class T>
std::optional<T> DecimalNumber::value() const {
  constexpr auto MaxExactPower = std::int64_t(std::size(Exact<T>::Powers)) - 1;
  if (m_restNonZero || m_mantissa >= Exact<T>::MantissaBound || m_power < -MaxExactPower ||
      m_power > MaxExactPower) {
    return valueOfText<T>();
  }
  const T m = T(m_mantissa);
  const T v = m_power < 0 ? m / Exact<T>::Powers[-m_power] : m * Exact<T>::Powers[m_power];
  return m_negative ? -v : v;
}

template <class Cursor>
inline DecimalNumber DecimalNumber::scan(Cursor& in, bool letterD) {
  DecimalNumber number;
  if (in.peek() == '+' || in.peek() == '-') {
    number.m_negative = in.peek() == '-';
    in.take();
  }
  // The mantissa is gathered in locals, which stay in registers; digits
  // past the kept ones are rare.
  std::uint64_t mantissa = 0;
  int kept = 0;
  std::int64_t power = 0;
  bool anyZero = false;
  auto c = in.peek();
  const auto digits = [&](bool inFraction) {
    for (; isDigit(c) && kept < MaxKeptDigits; c = in.peek()) {
      mantissa = mantissa * 10 + std::uint64_t(c - '0');
      ++kept;
      if (inFraction) --power;
      in.take();
    }
    for (; isDigit(c); c = in.peek()) {
      number.addRestDigit(int(c - '0'), inFraction);
      in.take();
    }
  };
  for (; c == '0'; c = in.peek()) {  // leading zeros are no significant digits
    anyZero = true;
    in.take();
  }
  digits(false);
  if (c == '.') {
    in.take();
    c = in.peek();
    for (; kept == 0 && c == '0'; c = in.peek()) {
      anyZero = true;
      --power;
      in.take();
    }
    digits(true);
  }
  number.m_mantissa = mantissa;
  number.m_kept = kept;
  number.m_power += power;
  number.m_anyDigit = anyZero || kept > 0;
  if (!number.m_anyDigit) return number;
  const auto e = in.peek();
  if (e == 'e' || e == 'E' || (letterD && (e == 'd' || e == 'D'))) {
    Cursor exponentAt = in;
    exponentAt.take();
    bool negativeExponent = false;
    if (exponentAt.peek() == '+' || exponentAt.peek() == '-') {
      negativeExponent = exponentAt.peek() == '-';
      exponentAt.take();
    }
    if (isDigit(exponentAt.peek())) {
      std::int64_t exponent = 0;
      for (auto c = exponentAt.peek(); isDigit(c); c = exponentAt.peek()) {
        exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), ExponentCap);
        exponentAt.take();
      }
      number.m_power += negativeExponent ? -exponent : exponent;
      in = exponentAt;
    }
  }
  return number;
}
