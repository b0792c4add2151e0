/*
 * Converts numbers to text in fixed local buffers, mostly through std::to_chars, which writes no
 * terminator, so the strings are built from the returned end pointer.
 */
#include "number_text.h"

#include "numbers.h"

#include <charconv>
#include <cstdio>

std::string FixedText(double value, int decimals) {
  char text[400];  // the widest double with a few decimals fits
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  // Reached when the text overflows the buffer; snprintf then cuts it to 399 characters.
  if (result.ec != std::errc()) {
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
  }
  return std::string(text, result.ptr);
}

std::string ExactText(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string IntegerText(int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string HexText(uint32_t value, int width) {
  char text[16];
  int length = 0;
  // Digits come out lowest first, and zero still yields one. HexText(0x2C, 4) collects "C2", pads
  // to "C200" and is reversed to "002C".
  do {
    text[length++] = HexDigit(value);
    value >>= 4;
  } while (value != 0);
  while (length < width && length < static_cast<int>(sizeof text)) text[length++] = '0';
  std::string digits(static_cast<size_t>(length), '0');
  for (int i = 0; i < length; ++i) digits[static_cast<size_t>(i)] = text[length - 1 - i];
  return digits;
}
