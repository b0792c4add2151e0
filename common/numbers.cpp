#include "numbers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <charconv>
#include <cstdlib>
#include <string>

namespace {

const char* SkipDigits(const char* text) {
  while (std::isdigit(static_cast<unsigned char>(*text))) ++text;
  return text;
}

}  // namespace

bool IsWholeNumberText(const char* text) {
  if (*text == '+' || *text == '-') ++text;
  const char* end = SkipDigits(text);
  return end > text && *end == '\0';
}

bool ReadWholeNumberText(const char* text, int32_t& value) {
  // The check comes before the skip of "+", so "+-5" is refused here and cannot reach from_chars
  // as "-5".
  if (!IsWholeNumberText(text)) return false;
  // from_chars takes no "+" sign.
  if (*text == '+') ++text;
  const char* end = text + std::char_traits<char>::length(text);
  int32_t number = 0;
  const auto [stop, error] = std::from_chars(text, end, number);
  // "2147483648" passes the syntax check but is out of range here; value keeps its old content.
  if (error != std::errc() || stop != end) return false;
  value = number;
  return true;
}

bool IsDecimalText(const char* text) {
  if (*text == '+' || *text == '-') ++text;
  const char* end = SkipDigits(text);
  bool digits = end > text;
  if (*end == '.') {
    const char* fraction = end + 1;
    end = SkipDigits(fraction);
    // "5." and ".5" both count, a lone "." does not.
    digits = digits || end > fraction;
  }
  return digits && *end == '\0';
}

bool ReadDecimalText(const char* text, double& value) {
  if (!IsDecimalText(text)) return false;
  // from_chars takes no "+" sign.
  if (*text == '+') ++text;
  const std::string digits = text;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value,
                      std::chars_format::fixed);
  return error == std::errc() && end == digits.data() + digits.size();
}

int32_t ReadLeadingInteger(const char* text) {
  long value = std::strtol(text, nullptr, 10);
  // Matters where long has 64 bits, since strtol itself clamps only to long's range.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

double ReadLeadingDecimal(const char* text) {
  // Only a decimal number counts: strtod alone would also take "nan",
  // "inf" and hexadecimal forms.
  const char* start = text;
  while (std::isspace(static_cast<unsigned char>(*start))) ++start;
  const char* p = start;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  p = SkipDigits(p);
  bool whole = p > digits;
  bool fraction = false;
  if (*p == '.') {
    const char* after = SkipDigits(p + 1);
    fraction = after > p + 1;
    if (whole || fraction) p = after;
  }
  if (!whole && !fraction) return 0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    const char* exponent = q;
    q = SkipDigits(q);
    // An exponent counts only with digits: "12e+" leaves p after "12".
    if (q > exponent) p = q;
  }
  // strtod sees only the scanned part, so "0x10" is handed over as "0" and gives 0.
  return std::strtod(std::string(start, p).c_str(), nullptr);
}

int SecondsWithin(const char* value, int bound) {
  if (value == nullptr || *value == '\0') return bound;
  int seconds = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return bound;
    // With bound 30, "45" goes 4, then 45, and returns 30; "7" returns 7.
    seconds = seconds * 10 + (*c - '0');
    // Past the bound already: more digits cannot bring it back.
    if (seconds > bound) return bound;
  }
  return seconds >= 1 ? seconds : bound;
}

long ReadLeadingLong(const char* text) { return std::strtol(text, nullptr, 10); }

bool ReadLeadingInteger32(const char* text, int32_t& value) {
  // strtol sets errno only on failure, so a stale ERANGE would otherwise reject a good number.
  errno = 0;
  const long number = std::strtol(text, nullptr, 10);
  if (errno == ERANGE || number > INT32_MAX || number < INT32_MIN) return false;
  value = static_cast<int32_t>(number);
  return true;
}

bool ReadFiniteNumberAt(const char*& at, double& value) {
  char* end = nullptr;
  const double number = std::strtod(at, &end);
  // "1e999" overflows to infinity and is refused, with at and value unchanged.
  if (end == at || !std::isfinite(number)) return false;
  value = number;
  at = end;
  return true;
}

int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}
