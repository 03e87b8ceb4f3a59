#pragma once

#include <algorithm>
#include <cstdint>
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
  static DecimalNumber scan(Cursor& in, bool letterD);

  // Whether the number had a digit; without one it is no number.
  bool hasDigits() const { return m_anyDigit; }

  // The nearest value; nothing when it is too large for the type. A value
  // too small for the type is 0 with the number's sign.
  std::optional<float> toFloat() const;
  std::optional<double> toDouble() const;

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
  void addDigit(int digit, bool inFraction);
  template <class T>
  std::optional<T> value() const;

  bool m_negative = false;
  bool m_anyDigit = false;
  std::uint64_t m_mantissa = 0;  // the first MaxKeptDigits significant digits
  int m_kept = 0;
  std::string m_rest;            // the significant digits after them, rarely any
  bool m_restNonZero = false;
  std::int64_t m_power = 0;      // the value is m_mantissa * 10^m_power, the rest aside
};

template <class Cursor>
DecimalNumber DecimalNumber::scan(Cursor& in, bool letterD) {
  DecimalNumber number;
  if (in.peek() == '+' || in.peek() == '-') {
    number.m_negative = in.peek() == '-';
    in.take();
  }
  for (auto c = in.peek(); isDigit(c); c = in.peek()) {
    number.addDigit(int(c - '0'), false);
    in.take();
  }
  if (in.peek() == '.') {
    in.take();
    for (auto c = in.peek(); isDigit(c); c = in.peek()) {
      number.addDigit(int(c - '0'), true);
      in.take();
    }
  }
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
