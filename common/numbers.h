// Numbers read from text and hexadecimal digits, for every program of the
// kit. Two kinds of reader: strict ones for command lines and argument
// lists, where the whole text must be the number, and lenient ones for the
// stored file formats, which take the number that begins the text as the
// driver's files have always been read.
#ifndef NUMBERS_H
#define NUMBERS_H

#include <cstdint>

// Strict: an optional sign and decimal digits, nothing else.
bool IsWholeNumberText(const char* text);
// Strict: the value of a text IsWholeNumberText accepts, when it fits 32
// bits; false otherwise.
bool ReadWholeNumberText(const char* text, int32_t& value);
// Strict: an optional sign, decimal digits with at most one decimal point
// among or after them (at least one digit); no exponent, no "nan" or
// "inf", no blanks.
bool IsDecimalText(const char* text);
// Strict: the value of a text IsDecimalText accepts; false otherwise.
bool ReadDecimalText(const char* text, double& value);

// Lenient: the decimal integer that begins the text (leading blanks and a
// sign allowed, 0 without digits), held within the 32-bit range.
int32_t ReadLeadingInteger(const char* text);
// Lenient: the decimal number that begins the text (leading blanks, sign,
// digits, point, exponent); 0 when it begins with none. Words and
// hexadecimal forms ("nan", "inf", "0x10") are no decimal number.
double ReadLeadingDecimal(const char* text);

// Lenient, as the C library reads a long: the decimal integer that begins
// the text, 0 without digits, held within long's range.
long ReadLeadingLong(const char* text);
// The decimal integer that begins the text, when it fits 32 bits.
bool ReadLeadingInteger32(const char* text, int32_t& value);
// The number that begins the text at at (leading blanks, a sign, digits, a
// point, an exponent), when there is one and it is finite; at then stands
// after it. False, at unchanged, otherwise.
bool ReadFiniteNumberAt(const char*& at, double& value);

// Whole number of a double, truncated toward zero and held within the
// 32-bit range (a value that is not a number gives 0), so that no input
// makes a conversion undefined.
int32_t TruncateToInt32(double value);

// The seconds that value (a variable's text, nullptr when unset) sets:
// digits only for 1 to bound; anything else gives bound.
int SecondsWithin(const char* value, int bound);

// 0 to 15 for 0-9, A-F and a-f; -1 for any other character. (Inline, as
// is HexDigit: a program that needs no other reader pulls in no other.)
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
// The upper-case hexadecimal digit of value's lowest four bits.
inline char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xFu]; }

#endif
