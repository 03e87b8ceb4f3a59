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
  // Digits gathered in the mantissa: 19 always fit 64 bits.
  static constexpr int MaxKeptDigits = 19;
  // Beyond any exponent a double can use and any digit count a text holds.
  static constexpr std::int64_t ExponentCap = 2'000'000'000;

  template <class Char>
  static bool isDigit(Char c) { return c >= '0' && c <= '9'; }
  // The exponent at the cursor, 0 when there is none.
  template <class Cursor>
  static std::int64_t exponent(Cursor& in, bool letterD);
  // A number of more digits than the mantissa holds, from its first digit
  // or point: its significant digits as text, taken to both types at once,
  // so that the number itself stays a small value.
  template <class Cursor>
  void readLong(Cursor& in, bool letterD);
  void setLong(const std::string& digits, std::int64_t power);

  // Powers of ten a type holds exactly, and the bound below which it holds
  // every whole number: their product or quotient is rounded once, so it is
  // the nearest value.
  template <class T>
  struct Exact;
  template <class T>
  std::optional<T> value() const;
  // The same for the rare forms (large exponents, many digits).
  template <class T>
  std::optional<T> valueOfText() const;
  // The library's exact reader on digits (without sign) times 10^power.
  template <class T>
  static std::optional<T> nearest(const std::string& digits, std::int64_t power);

  bool m_negative = false;
  bool m_anyDigit = false;
  std::uint64_t m_mantissa = 0;  // the digits, leading zeros among them
  std::int64_t m_power = 0;      // the value is m_mantissa * 10^m_power
  bool m_long = false;           // more digits: the values below instead
  std::optional<float> m_longFloat;
  std::optional<double> m_longDouble;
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
  if (m_long || m_mantissa >= Exact<T>::MantissaBound || m_power < -MaxExactPower ||
      m_power > MaxExactPower) {
    return valueOfText<T>();
  }
  const T m = T(m_mantissa);
  const T v = m_power < 0 ? m / Exact<T>::Powers[-m_power] : m * Exact<T>::Powers[m_power];
  return m_negative ? -v : v;
}

template <class Cursor>
std::int64_t DecimalNumber::exponent(Cursor& in, bool letterD) {
  const auto e = in.peek();
  if (e != 'e' && e != 'E' && !(letterD && (e == 'd' || e == 'D'))) return 0;
  Cursor exponentAt = in;
  exponentAt.take();
  bool negative = false;
  if (exponentAt.peek() == '+' || exponentAt.peek() == '-') {
    negative = exponentAt.peek() == '-';
    exponentAt.take();
  }
  if (!isDigit(exponentAt.peek())) return 0;
  std::int64_t value = 0;
  for (auto c = exponentAt.peek(); isDigit(c); c = exponentAt.peek()) {
    value = std::min<std::int64_t>(value * 10 + (c - '0'), ExponentCap);
    exponentAt.take();
  }
  in = exponentAt;
  return negative ? -value : value;
}

template <class Cursor>
void DecimalNumber::readLong(Cursor& in, bool letterD) {
  std::string digits;
  std::int64_t power = 0;
  auto c = in.peek();
  for (; c == '0'; c = in.peek()) in.take();  // leading zeros are no significant digits
  for (; isDigit(c); c = in.peek()) {
    digits += char(c);
    in.take();
  }
  if (c == '.') {
    in.take();
    for (c = in.peek(); isDigit(c); c = in.peek()) {
      if (!digits.empty() || c != '0') digits += char(c);
      --power;
      in.take();
    }
  }
  setLong(digits, power + exponent(in, letterD));
}

template <class Cursor>
inline DecimalNumber DecimalNumber::scan(Cursor& in, bool letterD) {
  DecimalNumber number;
  if (in.peek() == '+' || in.peek() == '-') {
    number.m_negative = in.peek() == '-';
    in.take();
  }
  // One pass for the usual numbers, in locals that stay in registers.
  const Cursor digitsAt = in;
  std::uint64_t mantissa = 0;
  int count = 0;
  int fraction = 0;
  auto c = in.peek();
  for (; isDigit(c); c = in.peek()) {
    mantissa = mantissa * 10 + std::uint64_t(c - '0');
    ++count;
    in.take();
  }
  if (c == '.') {
    in.take();
    for (c = in.peek(); isDigit(c); c = in.peek()) {
      mantissa = mantissa * 10 + std::uint64_t(c - '0');
      ++fraction;
      in.take();
    }
    count += fraction;
  }
  if (count == 0) return number;
  number.m_anyDigit = true;
  if (count > MaxKeptDigits) {
    in = digitsAt;
    number.readLong(in, letterD);
    return number;
  }
  number.m_mantissa = mantissa;
  number.m_power = exponent(in, letterD) - fraction;
  return number;
}
