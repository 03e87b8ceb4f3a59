#include "core/numberrule.h"

#include "core/decimalnumber.h"

#include <charconv>
#include <string>
#include <system_error>

namespace {

// Walks a text, passing over the blanks, tabs and line feeds the rule ignores.
class Scanner {
public:
  explicit Scanner(QStringView text) : m_text(text) {}

  // The next character that counts, or 0 at the end.
  char16_t peek() {
    while (m_pos < m_text.size() && isIgnored(m_text[m_pos])) ++m_pos;
    return m_pos < m_text.size() ? m_text[m_pos].unicode() : 0;
  }
  void take() { ++m_pos; }

private:
  static bool isIgnored(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

  QStringView m_text;
  qsizetype m_pos = 0;
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isOctalDigit(char16_t c) { return c >= u'0' && c <= u'7'; }
bool isHexDigit(char16_t c) {
  return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::optional<double> hexValue(const std::string& hexDigits) {
  if (hexDigits.empty()) return 0.0;
  double value = 0.0;
  const auto result = std::from_chars(hexDigits.data(), hexDigits.data() + hexDigits.size(),
                                      value, std::chars_format::hex);
  // Whole hexadecimal numbers can only be too large, never too small.
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

// Octal digits as hexadecimal ones: four octal digits are twelve bits, which
// are three hexadecimal digits, so the conversion is exact.
std::string octalToHex(const std::string& octalDigits) {
  std::string padded(((4 - octalDigits.size() % 4) % 4), '0');
  padded += octalDigits;
  static constexpr char Hex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(padded.size() / 4 * 3);
  for (std::size_t i = 0; i < padded.size(); i += 4) {
    unsigned bits = 0;
    for (std::size_t j = 0; j < 4; ++j) bits = bits * 8 + unsigned(padded[i + j] - '0');
    hex += Hex[(bits >> 8) & 0xF];
    hex += Hex[(bits >> 4) & 0xF];
    hex += Hex[bits & 0xF];
  }
  return hex;
}

std::optional<double> radixNumber(Scanner& scan) {
  const char16_t prefix = scan.peek();
  std::string digits;
  if (prefix == u'H' || prefix == u'h') {
    scan.take();
    for (char16_t c = scan.peek(); isHexDigit(c); c = scan.peek()) {
      digits += char(c);
      scan.take();
    }
    return hexValue(digits);
  }
  if (prefix == u'O' || prefix == u'o') {
    scan.take();
    for (char16_t c = scan.peek(); isOctalDigit(c); c = scan.peek()) {
      digits += char(c);
      scan.take();
    }
    return hexValue(octalToHex(digits));
  }
  return 0.0;  // '&' without a known prefix: no digits
}

std::optional<double> decimalNumber(Scanner& scan) {
  const DecimalNumber number = DecimalNumber::scan(scan, true);
  if (!number.hasDigits()) return 0.0;
  return number.toDouble();
}

}  // namespace

std::optional<double> readNumberRule(QStringView text) {
  Scanner scan(text);
  if (scan.peek() == u'&') {
    scan.take();
    return radixNumber(scan);
  }
  return decimalNumber(scan);
}
